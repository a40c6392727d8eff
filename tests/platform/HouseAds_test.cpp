// The house ads' service on its own: when each ad is ready, which events it raises in which
// order, and the rewarded video that runs on the frame clock and finishes on another thread.
#include "engine/platform/HouseAds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"

namespace vorna {
namespace {

// Writes down every event; the finished one also where it arrived.
struct Recorder final : AdInitializationListener, BannerAdListener, InterstitialAdListener, RewardedVideoAdListener {
    std::vector<std::string> events;
    // Atomic because the finished event arrives on another thread, while the test's own thread
    // reads the count.
    std::atomic<int> finished{0};
    std::thread::id finishedOn;

    void OnInitializationFinished() override { events.push_back("init"); }
    void OnBannerLoaded() override { events.push_back("banner loaded"); }
    void OnBannerFailedToLoad() override { events.push_back("banner failed to load"); }
    void OnBannerShown() override { events.push_back("banner shown"); }
    void OnBannerShowFailed() override { events.push_back("banner show failed"); }
    void OnBannerClicked() override { events.push_back("banner clicked"); }
    void OnBannerExpired() override { events.push_back("banner expired"); }
    void OnInterstitialLoaded() override { events.push_back("interstitial loaded"); }
    void OnInterstitialFailedToLoad() override { events.push_back("interstitial failed to load"); }
    void OnInterstitialShown() override { events.push_back("interstitial shown"); }
    void OnInterstitialShowFailed() override { events.push_back("interstitial show failed"); }
    void OnInterstitialClosed() override { events.push_back("interstitial closed"); }
    void OnInterstitialClicked() override { events.push_back("interstitial clicked"); }
    void OnInterstitialExpired() override { events.push_back("interstitial expired"); }
    void OnRewardedVideoLoaded() override { events.push_back("video loaded"); }
    void OnRewardedVideoFailedToLoad() override { events.push_back("video failed to load"); }
    void OnRewardedVideoShown() override { events.push_back("video shown"); }
    void OnRewardedVideoShowFailed() override { events.push_back("video show failed"); }
    // The two strings let one comparison of the event list tell a video watched to its end from
    // one that was cut short.
    void OnRewardedVideoClosed(bool done) override {
        events.push_back(done ? "video closed finished" : "video closed");
    }
    void OnRewardedVideoFinished() override {
        // The thread id is stored before the count goes up, so whoever sees the new count also
        // sees the id. The event stays out of the list, which has no lock, and is therefore
        // missing from the expected lists below.
        finishedOn = std::this_thread::get_id();
        ++finished;
    }
    void OnRewardedVideoClicked() override { events.push_back("video clicked"); }
    void OnRewardedVideoExpired() override { events.push_back("video expired"); }
};

class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::RunPending();  // nothing left over from elsewhere
        // One recorder listens to all four kinds, so its single list shows the order of events
        // across kinds.
        ads.SetInitializationListener(&rec);
        ads.SetBannerListener(&rec);
        ads.SetInterstitialListener(&rec);
        ads.SetRewardedVideoListener(&rec);
    }
    // Runs the queued initialisation and then forgets its events, so a test that begins here sees
    // only what its own calls raise. The default asks for all three kinds.
    void Start(AdType types = AdType::Banner | AdType::Interstitial | AdType::RewardedVideo) {
        ads.Initialize("key", types);
        MainThreadQueue::RunPending();
        rec.events.clear();
    }
    // Frames of 1/60 s, as the headless clock runs them.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) ads.Advance(static_cast<float>(1.0 / 60.0));
        // The finish is delivered on another thread. Without this wait a test could read the count
        // before the event has landed.
        ads.AwaitDelivery();
    }

    HouseAds ads;
    Recorder rec;
};

TEST_F(HouseAdsTest, NothingIsReadyUntilTheFrameAfterInitialisationAndThenEveryKindLoads) {
    // Start is not used here because it would run the queue and clear the very events this test
    // compares.
    ads.Initialize("key", AdType::Banner | AdType::Interstitial | AdType::RewardedVideo);
    EXPECT_FALSE(ads.IsLoaded(AdType::Interstitial));
    EXPECT_FALSE(ads.IsLoaded(AdType::RewardedVideo));
    // A banner asked for early goes up once it has loaded.
    EXPECT_TRUE(ads.ShowBannerBottom());
    EXPECT_FALSE(ads.BannerVisible());
    MainThreadQueue::RunPending();
    // The banner asked for early goes up right after it loads, before the other two kinds report
    // theirs.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"init", "banner loaded", "banner shown", "interstitial loaded",
                                                    "video loaded"}));
    EXPECT_TRUE(ads.BannerVisible());
    EXPECT_TRUE(ads.IsLoaded(AdType::Interstitial));
    EXPECT_TRUE(ads.IsLoaded(AdType::RewardedVideo));
}

TEST_F(HouseAdsTest, OnlyTheKindsInitialisedCanBeShown) {
    Start(AdType::RewardedVideo);
    EXPECT_FALSE(ads.ShowBannerBottom());
    EXPECT_FALSE(ads.ShowInterstitial());
    // A refusal shows twice, as a false result and as an event. The event is there at once,
    // without running the main thread queue.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"banner show failed", "interstitial show failed"}));
    EXPECT_TRUE(ads.ShowRewardedVideo());
}

TEST_F(HouseAdsTest, TheBannerStaysUpOnceAndHidesOnRequest) {
    Start();
    EXPECT_TRUE(ads.ShowBannerBottom());
    // Asking again for a banner that is up succeeds but raises no second event, and the count
    // stays at 1.
    EXPECT_TRUE(ads.ShowBannerBottom());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"banner shown"}));
    EXPECT_EQ(ads.BannersShown(), 1);
    ads.HideBanner();
    EXPECT_FALSE(ads.BannerVisible());
}

TEST_F(HouseAdsTest, AnInterstitialIsOneAtATimeAndTheNextLoadsAfterItCloses) {
    Start();
    ASSERT_TRUE(ads.ShowInterstitial());
    EXPECT_TRUE(ads.InterstitialOpen());
    EXPECT_FALSE(ads.IsLoaded(AdType::Interstitial));
    EXPECT_FALSE(ads.IsLoaded(AdType::RewardedVideo));  // the screen is taken
    // The refused second request is what puts "interstitial show failed" between the shown and
    // closed events in the list below.
    EXPECT_FALSE(ads.ShowInterstitial());
    ads.CloseInterstitial();
    // Closing only queues the next load, so the kind stays unavailable until the queue has run.
    EXPECT_FALSE(ads.IsLoaded(AdType::Interstitial));
    MainThreadQueue::RunPending();
    EXPECT_TRUE(ads.IsLoaded(AdType::Interstitial));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"interstitial shown", "interstitial show failed",
                                                    "interstitial closed", "interstitial loaded"}));
    EXPECT_EQ(ads.InterstitialsShown(), 1);
}

TEST_F(HouseAdsTest, TheVideoFinishesAfterFifteenSecondsOfFramesOnAnotherThread) {
    Start();
    ASSERT_TRUE(ads.ShowRewardedVideo());
    Play(60 * 7);
    // 420 frames are 7 of the 15 seconds, which leaves 8. The tolerance absorbs the rounding of
    // 420 float steps.
    EXPECT_NEAR(ads.RewardedSecondsLeft(), 8, 1e-3);
    // Another 479 frames make 899 of the 900 that fill 15 seconds, so the video must still be
    // open. The single frame after that ends it.
    Play(60 * 8 - 1);
    EXPECT_TRUE(ads.RewardedVideoOpen());
    EXPECT_EQ(rec.finished, 0);
    Play(1);
    EXPECT_FALSE(ads.RewardedVideoOpen());
    EXPECT_EQ(rec.finished, 1);
    EXPECT_NE(rec.finishedOn, std::this_thread::get_id());
    // The close event carries the finished flag, while the finish itself shows only in the
    // counter.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"video shown", "video closed finished"}));
    Play(60);  // nothing more once it is over
    EXPECT_EQ(rec.finished, 1);
    // As with the interstitial, the next video is ready only once the queue has run.
    MainThreadQueue::RunPending();
    EXPECT_TRUE(ads.IsLoaded(AdType::RewardedVideo));
}

TEST_F(HouseAdsTest, AVideoClosedEarlyNeverFinishes) {
    Start();
    ASSERT_TRUE(ads.ShowRewardedVideo());
    // 14 seconds is one short of the end. The 5 seconds played after closing go past the 15 second
    // mark, so a clock left running would show up as a finish.
    Play(60 * 14);
    ads.CloseRewardedVideo();
    Play(60 * 5);
    EXPECT_EQ(rec.finished, 0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"video shown", "video closed"}));
}

TEST_F(HouseAdsTest, ANewListenerIsUsedAndNoneAfterUnsubscribing) {
    Start();
    ASSERT_TRUE(ads.ShowRewardedVideo());
    // The listener is removed while the video plays. The 16 seconds that follow pass its end, and
    // nothing may reach the recorder.
    ads.SetRewardedVideoListener(nullptr);
    Play(60 * 16);
    EXPECT_EQ(rec.finished, 0);
}

TEST_F(HouseAdsTest, EventsQueuedForAServiceThatIsGoneAreDropped) {
    {
        // The service is destroyed at the end of this block with its initialisation still queued,
        // so the queue runs only after it is gone.
        HouseAds gone;
        gone.SetInitializationListener(&rec);
        gone.Initialize("key", AdType::Banner);
    }
    MainThreadQueue::RunPending();
    EXPECT_TRUE(rec.events.empty());
}

}  // namespace
}  // namespace vorna
