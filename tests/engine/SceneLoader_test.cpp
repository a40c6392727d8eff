/*
 * Tests how JSON scene data becomes a tree of game objects, how prefabs are merged in, and how a
 * built object is copied. Small components registered here give the loader fields, references and
 * operations to fill. A test passes its data to SceneLoader, then inspects the roots or the error
 * text. Prefab tests also need files on disk and the resource search path set before the first
 * build, which their fixture does. Instantiate works on an object already built, so a successful
 * build precedes it.
 */
#include "engine/io/SceneLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace vorna {
namespace {
using Json = nlohmann::json;

// Receives two references written as path texts and a plain number; its methods leave traces in
// count and last, so a button's calls can be checked.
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

// These texts are the keys and operation names used in the JSON. last is not registered, so it
// changes only through Say.
VORNA_REGISTER(Greeter, Component) {
    t.Field("label", &Greeter::label).Field("panel", &Greeter::panel).Field("count", &Greeter::count);
    t.Op("Hello", &Greeter::Hello).Op("Say", &Greeter::Say);
}

Json Scene(const Json& objects) { return {{"objects", objects}}; }

// Logic stands before Canvas, yet its label and panel point into Canvas, so references can be
// resolved only once the later objects exist. The field's type decides whether a path yields the
// object or its component.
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
    // The last byte of #ff000080 is alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(g->label->color.a, 128 / 255.f, 1e-4);
    // Panel is inactive in the data, so the lookup passes true to reach it and, below, its child
    // Ok.
    EXPECT_EQ(g->panel.get(), world.Find("Canvas/Panel", true));
    auto* ok = world.Find("Canvas/Panel/Ok", true)->GetComponent<Button>();
    EXPECT_TRUE(ok->onClick.Calls("Greeter.Say(yes)"));
    ok->onClick.Invoke();
    EXPECT_EQ(g->count, 4);
    EXPECT_EQ(g->last, "yes");
}

// Each broken scene must fail with the file name and the case's own text in the error, and leave
// roots empty. A path part reads ? where the name itself is not a text.
TEST(SceneLoaderTest, RefusesBrokenScenesNamingFileAndObjectPath) {
    struct Case {
        const char* objects;
        const char* mustSay;
    };
    // mustSay is matched as a part of the error. The size cases are valid JSON numbers outside the
    // C++ type: 5000000000 exceeds a 32-bit int's 2147483647, and 1e300 exceeds a float's largest
    // value, about 3.4e38.
    const Case cases[] = {
        {R"([{"name": "Canvas", "children": [{"name": "Ok", "components": [{"type": "Nope"}]}]}])",
         "Canvas/Ok: unknown component class Nope"},
        {R"([{"name": "A", "components": [{"type": "Text", "txt": "x"}]}])", "A: Text: unknown field txt"},
        {R"([{"name": "A", "components": [{"type": "Text", "fontSize": "big"}]}])",
         "A: Text.fontSize: expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Greeter", "label": "Missing/Label"}]}])",
         "A: Greeter: no object at \"Missing/Label\""},
        {R"([{"name": "A", "components": [{"type": "Button", "onClick": "Greeter.Nope"}]}])",
         "class Greeter has no operation Nope"},
        {R"([{"name": "A", "components": [{"type": "Button", "onClick": {"call": "Greeter.Say"}}]}])",
         "Greeter.Say needs an argument"},
        {R"([{"name": "A", "rect": {"anchor": "middle"}}])", "A: unknown anchor preset"},
        {R"([{"name": "A", "colour": 1}])", "A: unknown key colour"},
        // Values of a kind or size the loader once let through to a crash or a cast
        // without an answer.
        {R"([{"name": 5}])", "?: name must be a text"},
        {R"([{"name": "A", "children": [{"name": ["B"]}]}])", "A/?: name must be a text"},
        {R"([{"name": "A", "components": [{"type": 3}]}])", "A: a component needs a \"type\""},
        {R"([{"name": "A", "rect": {"pos": [1e300, 0]}}])", "A: rect.pos must be [x, y]"},
        {R"([{"name": "A", "components": [{"type": "Text", "fontSize": 5000000000}]}])",
         "A: Text.fontSize: expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Text", "lineSpacing": -1e300}]}])",
         "A: Text.lineSpacing: expected a number"},
        {R"([{"name": "A", "components": [{"type": "Image", "fillMethod": 7}]}])",
         "A: Image.fillMethod: unknown value 7"},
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

// Gives each test a folder of prefab files and points Resources at it. The prefab name Card stands
// for prefabs/Card.json, so tests add or replace prefabs with Write.
class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / ("vorna-prefabs-" + std::to_string(::getpid()));
        // ofstream creates no folders, so this has to come before the first Write.
        std::filesystem::create_directories(dir_ / "prefabs");
        Write("Card", R"({"name": "Card", "components": [{"type": "Image"}], "children": [{"name": "Label"}]})");
        // Self includes itself through a child; Ping and Pong include each other at their top
        // level, a circle that takes two files to close.
        Write("Self", R"({"name": "Self", "children": [{"name": "Inner", "prefab": "Self"}]})");
        Write("Ping", R"({"prefab": "Pong", "name": "Ping"})");
        Write("Pong", R"({"prefab": "Ping", "name": "Pong"})");
        Resources::SetSearchPath({dir_});
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "prefabs" / (name + ".json")) << text;
    }
    // Drops the objects on return, so callers judge by the result and the error. It expects roots
    // to be filled exactly when the build succeeds, so an empty object list does not suit it.
    bool Build(const Json& objects, std::string& error) {
        std::vector<std::unique_ptr<GameObject>> roots;
        const bool ok = SceneLoader::BuildFromJson(Scene(objects), "scenes/Bad.json", roots, error);
        EXPECT_EQ(ok, !roots.empty()) << error;
        return ok;
    }
    std::filesystem::path dir_;
};

TEST_F(PrefabTest, DataThatWouldCrashOrNeverEndIsRefusedWithFileAndPath) {
    struct Case {
        Json objects;
        const char* mustSay;
    };
    // In the fourth case name appears twice; nlohmann keeps the later value, so the name is an
    // object and the path starts with ?. The Ping case leaves open which prefab the error names.
    const Case cases[] = {
        {Json::parse(R"([{"name": "A", "prefab": "Card", "components": [{"type": 7}]}])"),
         "A: a component needs a \"type\""},
        {Json::parse(R"([{"name": "A", "prefab": "Card", "components": [{"type": "Image"}, {"type": null}]}])"),
         "A: a component needs a \"type\""},
        {Json::parse(R"([{"name": "A", "prefab": "Card", "children": [{"name": 3}]}])"), "A/?: name must be a text"},
        {Json::parse(R"([{"name": "A", "prefab": "Card", "name": {"x": 1}}])"), "?: name must be a text"},
        {Json::parse(R"([{"name": "A", "prefab": "Self"}])"), "prefab Self includes itself"},
        {Json::parse(R"([{"name": "A", "prefab": "Ping"}])"), "includes itself"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Build(c.objects, error)) << c.mustSay;
        EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mustSay), std::string::npos) << error;
    }
    // Children as deep as a careless generator makes them (built without copies: the
    // test itself must not recurse that deep).
    Json deep = {{"name", "Leaf"}};
    // After 5000 rounds Leaf lies under 5000 parents. Moving the tree keeps each round cheap,
    // where a copy would walk the whole depth.
    for (int i = 0; i < 5000; ++i) {
        Json parent = {{"name", "N"}, {"children", Json::array()}};
        parent["children"].push_back(std::move(deep));
        deep = std::move(parent);
    }
    // The document is handed over by shared pointer, so the test makes no copy of the deep tree,
    // which nlohmann would do by recursion.
    auto doc = std::make_shared<Json>(Json{{"objects", Json::array()}});
    (*doc)["objects"].push_back(std::move(deep));
    {
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string error;
        EXPECT_FALSE(SceneLoader::BuildShared(doc, "scenes/Deep.json", roots, error));
        EXPECT_NE(error.find("scenes/Deep.json: nests more than"), std::string::npos) << error;
    }
    // Deep, but not absurdly: a long path of objects still loads, as does a card in a card.
    Json fine = {{"name", "Leaf"}};
    for (int i = 0; i < 60; ++i) fine = {{"name", "N"}, {"children", Json::array({fine})}};
    std::string error;
    EXPECT_TRUE(Build(Json::array({fine}), error)) << error;
    // Card is used inside an instance of Card, but Card's own file does not mention it, so the
    // loader must tell repeated use from a circle.
    EXPECT_TRUE(Build(Json::parse(R"([{"prefab": "Card", "children": [{"name": "Inner", "prefab": "Card"}]}])"), error))
        << error;
}

// Name, activity, size and picture colour of a tree, to compare a copy with its original.
std::string Describe(const GameObject& o) {
    // Gives the name, [off] if inactive, {width,height}, (red blue) if there is an Image, then the
    // children in order. Numbers are cut to whole ones, so the tests keep to whole sizes and
    // colour parts of 0 or 1. A{100,100}(1 0)[Label{7,8}[];] is a red card with a 7 by 8 label.
    std::string out = o.name + (o.activeSelf() ? "" : "[off]") + "{" +
                      std::to_string(static_cast<int>(o.rect().sizeDelta.x)) + "," +
                      std::to_string(static_cast<int>(o.rect().sizeDelta.y)) + "}";
    if (const Image* img = o.GetComponent<Image>())
        out += "(" + std::to_string(static_cast<int>(img->color.r)) + " " +
               std::to_string(static_cast<int>(img->color.b)) + ")";
    out += "[";
    for (auto& c : o.children()) out += Describe(*c) + ";";
    return out + "]";
}

// Changing one instance must not reach another, and a copy must give the same tree as its source.
// B comes from the same Card as A and would read (1 0) and Label{7,8} if A's changes leaked.
TEST_F(PrefabTest, CopiesOfInstancesMatchTheirOriginalsAndOverridesStayInTheirInstance) {
    Write("Badge", R"({"prefab": "Card", "name": "Badge", "rect": {"size": [5, 5]}})");
    Write("Row",
          R"({"name": "Row", "children": [{"name": "Left", "prefab": "Card"}, {"name": "Right", "prefab": "Card"}]})");
    const Json objects = Json::parse(R"([
      {"name": "A", "prefab": "Card", "components": [{"type": "Image", "color": [1, 0, 0, 1]}],
       "children": [{"name": "Label", "rect": {"size": [7, 8]}}]},
      {"name": "B", "prefab": "Card", "active": false},
      {"name": "R", "prefab": "Row", "children": [{"name": "Right", "components": [{"type": "Image", "color": [0, 0, 1, 1]}],
                                                   "children": [{"name": "Label", "active": false}]}]},
      {"name": "G", "prefab": "Badge", "children": [{"name": "Extra", "rect": {"size": [3, 4]}}]},
      {"name": "Plain", "children": [{"name": "In", "prefab": "Card", "rect": {"size": [9, 9]}}]}
    ])");
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string error;
    ASSERT_TRUE(SceneLoader::BuildFromJson(Scene(objects), "scenes/Copies.json", roots, error)) << error;
    ASSERT_EQ(roots.size(), 5u);
    EXPECT_EQ(Describe(*roots[0]), "A{100,100}(1 0)[Label{7,8}[];]");
    EXPECT_EQ(Describe(*roots[1]), "B[off]{100,100}(1 1)[Label{100,100}[];]");
    EXPECT_EQ(Describe(*roots[2]),
              "R{100,100}[Left{100,100}(1 1)[Label{100,100}[];];Right{100,100}(0 1)[Label[off]{100,100}[];];]");
    // The size 5,5 comes from Badge and Label from Card. Extra matches no existing child by name,
    // so it is appended, whereas Right and Label above were matched and changed in place.
    EXPECT_EQ(Describe(*roots[3]), "G{5,5}(1 1)[Label{100,100}[];Extra{3,4}[];]");
    // A copy is made from the prefab as it was loaded, even if the file changed since.
    Write("Card", R"({"name": "Card", "children": [{"name": "Other"}]})");
    const char* originals[] = {"A", "A/Label", "B",     "R",        "R/Left",        "R/Right", "R/Right/Label",
                               "G", "G/Extra", "Plain", "Plain/In", "Plain/In/Label"};
    for (const char* path : originals) {
        const GameObject* original = GameObject::FindByPath(roots, path);
        ASSERT_NE(original, nullptr) << path;
        auto copy = SceneLoader::Instantiate(*original, error);
        ASSERT_TRUE(copy) << path << ": " << error;
        auto again = SceneLoader::Instantiate(*copy, error);
        ASSERT_TRUE(again) << path << ": " << error;
        std::string expected = Describe(*original);
        // [off] is five characters, and the first match is the object's own mark, right after its
        // name. Inactive objects further down keep theirs: the copy of R/Right still holds
        // Label[off].
        if (!original->activeSelf()) expected.erase(expected.find("[off]"), 5);  // copies start active
        EXPECT_EQ(Describe(*copy), expected) << path;
        EXPECT_EQ(Describe(*again), expected) << path;
    }
}

// A controller that cannot work without two of its references.
class Needy : public Component {
    VORNA_COMPONENT(Needy)
public:
    Ref<Text> label;
    Ref<GameObject> panel;
    std::vector<Ref<GameObject>> pages;
    Ref<GameObject> optional;
};

// Required makes an unset reference an error, while optional, added with Field, may stay empty.
VORNA_REGISTER(Needy, Component) {
    t.Required("label", &Needy::label).Required("panel", &Needy::panel).Required("pages", &Needy::pages);
    t.Field("optional", &Needy::optional);
}

TEST(SceneLoaderTest, EveryNeededReferenceLeftUnsetIsNamed) {
    struct Case {
        const char* objects;
        std::vector<std::string> missing;
    };
    // An absent key, a null and an empty list each count as unset, and one build must report them
    // all. The last case sets every required reference and so must build.
    const Case cases[] = {
        {R"([{"name": "Logic", "components": [{"type": "Needy"}]}])",
         {"Logic: Needy.label", "Logic: Needy.panel", "Logic: Needy.pages"}},
        {R"([{"name": "Logic", "components": [{"type": "Needy", "label": "T", "pages": []}]},
             {"name": "T", "components": [{"type": "Text"}]}])",
         {"Logic: Needy.panel", "Logic: Needy.pages"}},
        {R"([{"name": "Logic", "components": [{"type": "Needy", "label": null, "panel": "T", "pages": ["T"]}]},
             {"name": "T", "components": [{"type": "Text"}]}])",
         {"Logic: Needy.label"}},
        {R"([{"name": "Logic", "components": [{"type": "Needy", "label": "T", "panel": "T", "pages": ["T"]}]},
             {"name": "T", "components": [{"type": "Text"}]}])",
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string error;
        const bool ok = SceneLoader::BuildFromJson(Scene(Json::parse(c.objects)), "scenes/Forgot.json", roots, error);
        EXPECT_EQ(ok, c.missing.empty()) << c.objects << "\n" << error;
        for (const std::string& m : c.missing)
            EXPECT_NE(error.find("scenes/Forgot.json: " + m + ": needed reference is not set"), std::string::npos)
                << error;
        // The reverse check: label must not be named when it is set. With all three missing, the
        // loop above has already found it.
        if (c.missing.size() < 3) {
            EXPECT_EQ(error.find("Needy.label") != std::string::npos,
                      std::find(c.missing.begin(), c.missing.end(), "Logic: Needy.label") != c.missing.end())
                << error;
        }
    }
}

// Without a prefab, the copy has to come from the object's own scene data. Fx is inactive there,
// yet its copy starts active.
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
