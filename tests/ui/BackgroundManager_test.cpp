// Backdrops and mirror images.
#include "ui/BackgroundManager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Time.h"
#include "support/GameHarness.h"
#include "ui/FlipImageManager.h"
#include "ui/RotateImage.h"

namespace vorna {
namespace {
using test::GameHarness;

TEST(BackgroundManager, APictureOfTheFourAtStartAndEveryHalfMinute) {
    GameHarness h;
    ASSERT_TRUE(h.Load("Main_menu"));
    auto* bg = h.Get<Image>("Background");
    ASSERT_NE(bg, nullptr);
    const std::set<std::string> four = {"images/bg/bg", "images/bg/bg-2", "images/bg/bg-3", "images/bg/bg-4"};
    EXPECT_TRUE(four.count(bg->sprite.path())) << bg->sprite.path();
    std::set<std::string> seen = {bg->sprite.path()};
    // Taken after the scene has loaded, so the marks count from there and not from time zero.
    const double start = Time::time();
    // Steps whole frames and stops on the first one at or past the target. The 0.2 s margins leave
    // room for that overshoot.
    auto runUntil = [&](double t) {
        while (Time::time() < start + t) h.Frames(1);
    };
    for (int k = 1; k <= 12; ++k) {
        // A marker shows whether a draw happened, even one that repeats the picture.
        bg->sprite = Sprite("marker", {});
        runUntil(30.0 * k - 0.2);
        EXPECT_EQ(bg->sprite.path(), "marker") << "no change before the half minute, k=" << k;
        runUntil(30.0 * k + 0.2);
        EXPECT_TRUE(four.count(bg->sprite.path())) << bg->sprite.path();
        seen.insert(bg->sprite.path());
    }
    EXPECT_EQ(seen, four);
}

TEST(MirrorImages, RotateAlwaysMirrorsAndFlipDoesSoByChance) {
    GameHarness h;
    GameObject* r = h.world().CreateObject("Rotated");
    r->AddComponent<RotateImage>();
    h.Frames(1);
    EXPECT_EQ(r->rect().localEulerAngles.y, 180);

    int mirrored = 0;
    for (int i = 0; i < 200; ++i) {
        GameObject* f = h.world().CreateObject("Flipped");
        f->AddComponent<FlipImageManager>();
        h.Frames(1);
        // Read after one frame, so that the component has had its chance to act.
        const float y = f->rect().localEulerAngles.y;
        EXPECT_TRUE(y == 0 || y == 180) << y;
        if (y == 180) ++mirrored;
        // A flip of a mirror image shows it the right way round again.
        Mirror(*f);
        // Mirroring toggles between 0 and 180 whichever way chance went, so both branches get
        // covered over the 200 rounds.
        EXPECT_EQ(f->rect().localEulerAngles.y, y == 180 ? 0 : 180);
        h.world().Destroy(f);
    }
    // A fair chance gives about 100 of 200 with a standard deviation near 7, so the accepted 61 to
    // 139 lies more than five deviations wide on each side.
    EXPECT_GT(mirrored, 60);
    EXPECT_LT(mirrored, 140);
}

}  // namespace
}  // namespace vorna
