#include "engine/io/SceneLoader.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace vorna {
namespace {
using Json = nlohmann::json;

class Greeter : public Component {
    VORNA_COMPONENT(Greeter)
public:
    Ref<Text> label;
    Ref<GameObject> panel;
    int count = 0;
    std::string last;
    void Hello() { ++count; }
    void Say(const std::string& what) { last = what; }
};

VORNA_REGISTER(Greeter, Component) {
    t.Field("label", &Greeter::label).Field("panel", &Greeter::panel).Field("count", &Greeter::count);
    t.Op("Hello", &Greeter::Hello).Op("Say", &Greeter::Say);
}

Json Scene(const Json& objects) { return {{"objects", objects}}; }

TEST(SceneLoaderTest, BuildsObjectsFieldsReferencesAndBindings) {
    const Json doc = Scene(Json::parse(R"([
      {"name": "Logic", "components": [{"type": "Greeter", "label": "Canvas/Panel/Label", "panel": "Panel", "count": 3}]},
      {"name": "Canvas", "rect": {"anchor": "stretch"}, "children": [
        {"name": "Panel", "active": false, "children": [
          {"name": "Label", "components": [{"type": "Text", "text": "Hi", "alignment": "UpperLeft", "color": "#ff000080"}]},
          {"name": "Ok", "components": [{"type": "Image"},
             {"type": "Button", "onClick": [{"call": "Greeter.Hello"}, {"call": "Greeter.Say", "arg": "yes"}]}]}
        ]}
      ]}
    ])"));
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string error;
    ASSERT_TRUE(SceneLoader::BuildFromJson(doc, "t.json", roots, error)) << error;
    World world;
    world.InstallScene("T", std::move(roots));
    auto* g = world.FindObjectOfType<Greeter>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 3);
    ASSERT_TRUE(g->label);
    EXPECT_EQ(g->label->text, "Hi");
    EXPECT_EQ(g->label->alignment, TextAlign::UpperLeft);
    EXPECT_NEAR(g->label->color.a, 128 / 255.f, 1e-4);
    EXPECT_EQ(g->panel.get(), world.Find("Canvas/Panel", true));
    auto* ok = world.Find("Canvas/Panel/Ok", true)->GetComponent<Button>();
    EXPECT_TRUE(ok->onClick.Calls("Greeter.Say(yes)"));
    ok->onClick.Invoke();
    EXPECT_EQ(g->count, 4);
    EXPECT_EQ(g->last, "yes");
}

TEST(SceneLoaderTest, RefusesBrokenScenesNamingFileAndObjectPath) {
    struct Case {
        const char* objects;
        const char* mustSay;
    };
    const Case cases[] = {
        {R"([{"name": "Canvas", "children": [{"name": "Ok", "components": [{"type": "Nope"}]}]}])",
         "Canvas/Ok: unknown component class Nope"},
        {R"([{"name": "A", "components": [{"type": "Text", "txt": "x"}]}])", "A: Text: unknown field txt"},
        {R"([{"name": "A", "components": [{"type": "Text", "fontSize": "big"}]}])", "A: Text.fontSize: expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Greeter", "label": "Missing/Label"}]}])",
         "A: Greeter: no object at \"Missing/Label\""},
        {R"([{"name": "A", "components": [{"type": "Button", "onClick": "Greeter.Nope"}]}])",
         "class Greeter has no operation Nope"},
        {R"([{"name": "A", "components": [{"type": "Button", "onClick": {"call": "Greeter.Say"}}]}])",
         "Greeter.Say needs an argument"},
        {R"([{"name": "A", "rect": {"anchor": "middle"}}])", "A: unknown anchor preset"},
        {R"([{"name": "A", "colour": 1}])", "A: unknown key colour"},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string error;
        EXPECT_FALSE(SceneLoader::BuildFromJson(Scene(Json::parse(c.objects)), "scenes/Bad.json", roots, error))
            << c.objects;
        EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mustSay), std::string::npos) << error;
        EXPECT_TRUE(roots.empty());
    }
}

TEST(SceneLoaderTest, CopiesAnObjectFromItsSceneData) {
    const Json doc = Scene(Json::parse(R"([
      {"name": "Fx", "active": false, "rect": {"size": [10, 20]}, "components": [{"type": "Image", "color": [0,1,0,1]}],
       "children": [{"name": "Glow", "components": [{"type": "Image"}]}]}
    ])"));
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string error;
    ASSERT_TRUE(SceneLoader::BuildFromJson(doc, "t.json", roots, error)) << error;
    auto copy = SceneLoader::Instantiate(*roots[0], error);
    ASSERT_TRUE(copy) << error;
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->rect().sizeDelta, (Vec2{10, 20}));
    EXPECT_EQ(copy->GetComponent<Image>()->color, (Color{0, 1, 0, 1}));
    EXPECT_NE(copy->FindChild("Glow"), nullptr);
}

}  // namespace
}  // namespace vorna
