/*
 * Checks when timed sequences and delayed calls on components run and what ends them. A component
 * starts a coroutine, World::Step advances time by 1/60 s per frame, and each resumed step notes
 * the frame number, so timing is compared as exact frames. Time is shared by all tests and has to
 * be reset for the numbers to start at 0.
 */
#include "engine/scene/Sequence.h"

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace vorna {
namespace {
using test::MakeObject;
using test::StepFrames;

class Steps : public Component {
public:
    std::vector<std::uint64_t> frames;  // frame numbers at which steps ran
    // A wait begins where the previous one resumed: with 0.05 s, or 3 frames, two repeats note
    // frames 3 and 6.
    Sequence WaitThen(double seconds, int repeats) {
        for (int i = 0; i < repeats; ++i) {
            co_await Wait(seconds);
            frames.push_back(Time::frameCount());
        }
    }
    Sequence Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            frames.push_back(Time::frameCount());
        }
    }
};

// The world owns the object once the scene is installed; steps and owner are plain pointers taken
// before the move, which does not change the object's address.
class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        std::vector<std::unique_ptr<GameObject>> roots;
        auto o = MakeObject("Owner");
        steps = o->AddComponent<Steps>();
        owner = o.get();
        roots.push_back(std::move(o));
        world.InstallScene("S", std::move(roots));
    }
    World world;
    Steps* steps = nullptr;
    GameObject* owner = nullptr;
};

// At 60 frames a second 1.5 s is frame 90 and 4 s is frame 240; waits of one frame or less all end
// on frame 1. The frame must match exactly, so rounding in the summed steps may not delay it.
TEST_F(SequenceTest, WaitsNeverEndBeforeTheNextFrame) {
    struct Case {
        double seconds;
        std::uint64_t frame;  // first frame the step may run on, started at frame 0
    };
    for (Case c : {Case{0, 1}, Case{0.001, 1}, Case{1.0 / 60, 1}, Case{1.5, 90}, Case{4, 240}}) {
        Time::Reset();
        steps->frames.clear();
        steps->StartSequence(steps->WaitThen(c.seconds, 1));
        StepFrames(world, 300);
        ASSERT_EQ(steps->frames.size(), 1u) << c.seconds;
        EXPECT_EQ(steps->frames[0], c.frame) << c.seconds;
    }
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrameAndSequencesRunIndependently) {
    steps->StartSequence(steps->Frames(3));
    steps->StartSequence(steps->WaitThen(0.05, 2));  // 3 frames each
    StepFrames(world, 10);
    EXPECT_EQ(steps->frames, (std::vector<std::uint64_t>{1, 2, 3, 3, 6}));
}

TEST_F(SequenceTest, SequenceEndsWithDeactivationStopAndDestructionButInvokeSurvivesDeactivation) {
    const SequenceHandle h = steps->StartSequence(steps->Frames(100));
    StepFrames(world, 2);
    steps->StopSequence(h);
    StepFrames(world, 2);
    EXPECT_EQ(steps->frames.size(), 2u);

    steps->frames.clear();
    steps->StartSequence(steps->Frames(100));
    int invoked = 0;
    // Due after 30 frames: 2 pass while the owner is active and the rest while it is inactive, so
    // the call must outlive the deactivation that ends the sequence.
    steps->Invoke([&] { ++invoked; }, 0.5f);
    StepFrames(world, 2);
    owner->SetActive(false);
    StepFrames(world, 40);
    EXPECT_EQ(steps->frames.size(), 2u);
    EXPECT_EQ(invoked, 1);
    owner->SetActive(true);
    StepFrames(world, 3);
    EXPECT_EQ(steps->frames.size(), 2u);  // a stopped sequence does not come back
}

TEST_F(SequenceTest, SequencesEndWithTheirScene) {
    world.SetSceneBuilder([](std::string_view, std::vector<std::unique_ptr<GameObject>>& roots, std::string&) {
        roots.push_back(MakeObject("Other"));
        return true;
    });
    int ran = 0;
    // Due at frame 60, well within the 120 frames stepped after the load, so ran staying 0 shows
    // the call was dropped.
    steps->Invoke([&] { ++ran; }, 1.0f);
    steps->StartSequence(steps->Frames(100));
    StepFrames(world, 2);
    world.RequestLoad("Other");
    world.Step(1.0 / 60);
    EXPECT_EQ(world.runningSequences(), 0u);
    StepFrames(world, 120);
    EXPECT_EQ(ran, 0);
}

// The input block: each call starts its own release; none cancels another, so input
// returns when the earliest pending release runs out.
class Blocker : public Component {
public:
    Ref<Canvas> canvas;
    void Block(float seconds) {
        canvas->SetInputEnabled(false);
        Invoke(
            [c = canvas] {
                if (c) c->SetInputEnabled(true);
            },
            seconds);
    }
};

TEST_F(SequenceTest, InputReturnsWhenTheEarliestPendingReleaseRunsOut) {
    GameObject* o = world.CreateObject("Quiz");
    auto* canvas = o->AddComponent<Canvas>();
    auto* blocker = o->AddComponent<Blocker>();
    blocker->canvas = canvas;
    blocker->Block(4);
    StepFrames(world, 60);  // t = 1
    blocker->Block(4);      // would release at 5, but the first releases at 4
    // 60 + 179 is frame 239, one short of the first release at 240.
    StepFrames(world, 179);
    EXPECT_FALSE(canvas->inputEnabled);
    StepFrames(world, 1);  // t = 4
    EXPECT_TRUE(canvas->inputEnabled);
    // Blocked again by hand, so that the second release, due at frame 60 + 240 = 300, can be seen
    // to act.
    canvas->SetInputEnabled(false);
    StepFrames(world, 60);  // the second release still runs at 5
    EXPECT_TRUE(canvas->inputEnabled);
}

}  // namespace
}  // namespace vorna
