// The draw list is what the window compares to skip unchanged frames: equal exactly when
// the frame would look the same.
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/DrawListBuilder.h"
#include "fixtures/render/SceneKit.h"

namespace vorna {
namespace {

TEST(DrawList, EqualForAnUnchangedScreenAndDifferentForAnyVisibleChange) {
    scenekit::Scene s;
    Image* bar = s.AddImage("Bar", {540, 900}, {600, 40}, Color(0.2f, 0.8f, 0.3f, 1));
    bar->filled = true;
    bar->fillAmount = 0.5f;
    Image* photo = s.AddImage("Photo", {540, 1300}, {400, 300}, Color::White());
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 4;
    // 4 x 4 pixels of 4 bytes each make 64. The test keeps its own pointer to the texture so that
    // it can alter a pixel later.
    tex->rgba.assign(64, 200);
    photo->sprite = Sprite::FromTexture("photo", tex);
    Text* label = s.AddText("Label", {540, 600}, {600, 100}, "120", 60);
    GameObject* masked = s.Add("Window", {540, 300}, {300, 200});
    masked->AddComponent<Mask>();
    // Larger than its 300 x 200 parent, so the list also covers a picture that the mask clips.
    s.AddImage("Inside", {0, 0}, {500, 500}, Color(0, 0, 1, 1), masked);
    s.Install();

    // One builder serves all the builds, so anything it carries from frame to frame is tested as
    // well.
    DrawListBuilder builder;
    auto build = [&](int w = 540, int h = 960) {
        DrawList l;
        builder.Build(s.world, w, h, l);
        builder.EndFrame();
        return l;
    };
    const DrawList first = build();
    // Two empty lists would be equal too, and the comparisons below would prove nothing.
    ASSERT_FALSE(first.items.empty());
    EXPECT_EQ(build(), first) << "nothing changed";
    s.world.Step(1.0 / 60);
    EXPECT_EQ(build(), first) << "a frame passing changes nothing by itself";

    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    // The changes are small on purpose. Fill 0.5 to 0.51 moves the edge of the 600-unit bar by 6
    // units, 3 pixels at this size, and the pixel change alters a single byte, so comparing only
    // which texture is used would miss it.
    const Change changes[] = {
        {"a count-up", [&] { label->text = "121"; }, [&] { label->text = "120"; }},
        {"a moving fill", [&] { bar->fillAmount = 0.51f; }, [&] { bar->fillAmount = 0.5f; }},
        {"a fade", [&] { bar->color.a = 0.9f; }, [&] { bar->color.a = 1; }},
        {"a slide", [&] { bar->gameObject()->rect().anchoredPosition.x += 1; },
         [&] { bar->gameObject()->rect().anchoredPosition.x -= 1; }},
        {"new pixels in the same picture", [&] { tex->rgba[5] = 10; }, [&] { tex->rgba[5] = 200; }},
        {"a hidden object", [&] { photo->gameObject()->SetActive(false); },
         [&] { photo->gameObject()->SetActive(true); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_NE(build(), first) << c.what;
        // Each change is taken back before the next, so a difference has one cause, and the list
        // must depend on the present state and not on what happened before.
        c.undo();
        EXPECT_EQ(build(), first) << c.what << ", undone";
    }
    EXPECT_NE(build(1536, 2048), first) << "another window size";
}

}  // namespace
}  // namespace vorna
