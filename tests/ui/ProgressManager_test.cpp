// The comparison quiz's power bars on the real scene.
#include "ui/ProgressManager.h"

#include <gtest/gtest.h>

#include "state/Params.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

TEST(ProgressManager, ABarGrowsAThousandthPerHorsepowerOneStepAFrame) {
    struct Case {
        const char* hp;
        // The number of frames in which the bar grows, the immediate first step included.
        int steps;
    };
    // 100 hp: 25 steps of 0.004; the float counter decides where a fraction ends.
    const Case cases[] = {{"100", 25}, {"150", 38}, {"0", 0}, {"-20", 0}, {"n/a", 0}};
    for (const Case& c : cases) {
        // Each case loads the scene anew, so the bar starts at zero. The mode is set before
        // loading.
        GameHarness h;
        Params::levelMode = 1;
        ASSERT_TRUE(h.Load("Game"));
        auto* pm = h.Get<ProgressManager>("Logic");
        ASSERT_NE(pm, nullptr);
        Scrollbar* bar = pm->progress_1.get();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->size, 0);
        // Overwrites the text the scene filled in. Zero, negative and unreadable text must all
        // leave the bar empty.
        pm->gm.get()->hp1.get()->text = c.hp;
        pm->ProgressBar_1();  // the first step is taken at once
        // The loop below sees growth between frames only, so the step taken inside the call is
        // counted here.
        int grown = bar->size > 0 ? 1 : 0;
        float last = bar->size;
        // Sixty frames outlast the longest case of 38 steps, which also proves that the bar stops
        // growing.
        for (int frame = 0; frame < 60; ++frame) {
            h.Frames(1);
            if (bar->size > last) ++grown;
            EXPECT_LE(bar->size - last, 0.004f + 1e-6f);
            last = bar->size;
        }
        EXPECT_EQ(grown, c.steps) << c.hp;
        // 25 steps give 0.1 and 38 steps give 0.152, just past the 0.15 that 150 hp stands for.
        EXPECT_NEAR(bar->size, 0.004f * static_cast<float>(c.steps), 1e-5f) << c.hp;
        EXPECT_EQ(pm->progress_2.get()->size, 0) << "the other bar waits for its own call";
    }
}

TEST(ProgressManager, BarsShowOnlyForPowerAndFollowTheAnswer) {
    for (int mode : {1, 2, 4}) {
        GameHarness h;
        Params::levelMode = mode;
        ASSERT_TRUE(h.Load("Game"));
        h.Wait(4.1);
        h.Tap("Canvas/Game/Card_1/Body");
        h.Frames(3);
        auto* pm = h.Get<ProgressManager>("Logic");
        Scrollbar* bar = pm->progress_2.get();
        // Of the three modes tried, mode 1 alone may show the bar once a card has been tapped.
        EXPECT_EQ(bar->gameObject()->activeInHierarchy(), mode == 1) << mode;
        if (mode == 1) {
            EXPECT_GT(bar->size, 0);
        }
    }
}

}  // namespace
}  // namespace vorna
