// Built alone under the thread sanitizer (see CMakeLists.txt): the house ads' finished video,
// raised on its own thread while the main thread is busy, reaches the game only through the
// main-thread queue.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/HouseAds.h"
#include "engine/prefs/Prefs.h"
#include "services/AdEvents.h"

namespace vorna {

// The consent check asks the preference store, which this small program does not link:
// consent is given.
bool Prefs::HasKey(std::string_view) { return true; }
namespace {

TEST(FinishedVideoThread, IsPaidOnTheMainThreadOnlyWhileTheMainThreadKeepsWorking) {
    int paid = 0;  // game state: the main thread's alone
    std::thread::id paidOn;
    AdEvents events([&] {
        ++paid;
        paidOn = std::this_thread::get_id();
    });
    HouseAds ads;
    ads.SetRewardedVideoListener(&events);
    ads.Initialize("key", AdType::RewardedVideo);
    MainThreadQueue::RunPending();
    constexpr int kVideos = 40;
    for (int video = 0; video < kVideos; ++video) {
        ASSERT_TRUE(ads.ShowRewardedVideo()) << video;
        ads.Advance(HouseAds::kVideoSeconds);  // the end: the event leaves on its own thread
        for (int frame = 0; frame < 200; ++frame) {
            Analytics::Report("busy");
            MainThreadQueue::RunPending();
            ASSERT_LE(paid, video + 1);  // read here too, as the game reads its coins every frame
        }
        ads.AwaitDelivery();
        MainThreadQueue::RunPending();  // the reward, then the next video's loading
        MainThreadQueue::RunPending();
        ASSERT_EQ(paid, video + 1);
    }
    EXPECT_EQ(paidOn, std::this_thread::get_id());
}

TEST(FinishedVideoThread, UnsubscribingWaitsForAnEventBeingDelivered) {
    int paid = 0;
    HouseAds ads;
    {
        AdEvents events([&] { ++paid; });
        ads.SetRewardedVideoListener(&events);
        ads.Initialize("key", AdType::RewardedVideo);
        MainThreadQueue::RunPending();
        ASSERT_TRUE(ads.ShowRewardedVideo());
        ads.Advance(HouseAds::kVideoSeconds);
        ads.SetRewardedVideoListener(nullptr);  // then the listener goes
    }
    ads.AwaitDelivery();
    MainThreadQueue::RunPending();
    EXPECT_LE(paid, 1);
}

}  // namespace
}  // namespace vorna
