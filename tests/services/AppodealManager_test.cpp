// The advertising controller against a service whose ads can be missing: the interstitial
// gate, "noads", consent, the event lines and the reward dispatch, also when the finished
// event comes from another thread.
#include "services/AppodealManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Analytics.h"
#include "engine/prefs/Prefs.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {
using test::GameHarness;

// Counts what it is asked to show; an ad is there only while its flag says so.
class FakeAds : public AdService {
public:
    bool interstitialLoaded = true, rewardedLoaded = true;
    int banners = 0, interstitials = 0, videos = 0, hides = 0;
    // These start as true so that a false seen after Start() must have been set by the controller.
    bool tablet = true, smart = true, personalised = true;
    std::string key;
    AdType types{};
    std::vector<std::string> calls;
    // The listeners the controller registers, not owned and null until then. Tests call them
    // directly to play the part of the ad service.
    AdInitializationListener* init = nullptr;
    BannerAdListener* banner = nullptr;
    InterstitialAdListener* interstitial = nullptr;
    RewardedVideoAdListener* rewarded = nullptr;

    std::string Name() const override { return "Fake"; }
    void SetTabletBanners(bool on) override { tablet = on; }
    void SetSmartBanners(bool on) override { smart = on; }
    void SetPersonalised(bool on) override { personalised = on; }
    bool Personalised() const override { return personalised; }
    void SetInitializationListener(AdInitializationListener* l) override {
        init = l;
        calls.push_back("init listener");
    }
    void SetBannerListener(BannerAdListener* l) override {
        banner = l;
        calls.push_back("banner listener");
    }
    void SetInterstitialListener(InterstitialAdListener* l) override {
        interstitial = l;
        calls.push_back("interstitial listener");
    }
    void SetRewardedVideoListener(RewardedVideoAdListener* l) override {
        rewarded = l;
        calls.push_back("video listener");
    }
    // Records the arguments and raises no event; a test that wants the finished event calls the
    // listener itself.
    void Initialize(const std::string& appKey, AdType t) override {
        key = appKey;
        types = t;
        calls.push_back("initialize");
    }
    bool IsInitialized() const override { return !calls.empty(); }
    // Banners count as loaded at any time. Every type other than a plain Banner or Interstitial
    // follows the rewarded flag.
    bool IsLoaded(AdType t) const override {
        return t == AdType::Banner || (t == AdType::Interstitial ? interstitialLoaded : rewardedLoaded);
    }
    bool ShowBannerBottom() override {
        ++banners;
        return true;
    }
    // Counts ads shown, not requests: with nothing loaded the counter stays put and the caller
    // gets false.
    bool ShowInterstitial() override {
        if (interstitialLoaded) ++interstitials;
        return interstitialLoaded;
    }
    bool ShowRewardedVideo() override {
        if (rewardedLoaded) ++videos;
        return rewardedLoaded;
    }
    void HideBanner() override { ++hides; }
};

// Counts the matching events that Analytics still holds. The list is shared by the whole process,
// so the numbers are right only because SetUp empties it first.
int Reported(const char* event) {
    const auto& all = Analytics::Events();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& e) { return e.event == event; }));
}

class AdsTest : public ::testing::Test {
protected:
    // The harness is a member, so it already exists when this runs. Take() comes last and drops
    // whatever was recorded before the test, so that Reported() starts from 0.
    void SetUp() override {
        AdService::Attach(&fake);
        Prefs::SetInt(keys::GdprOn, 1);  // events are kept only with the player's consent
        Analytics::Take();
    }
    // The controller's start: initialisation and its first interstitial timer.
    void Start() {
        // Kept out of SetUp so that a test can change preferences first; the controller reads
        // "noads" and consent as it starts. The object belongs to the world, and `manager` only
        // points to it.
        manager = h.world().CreateObject("Ads")->AddComponent<AppodealManager>();
        h.Frames(1);
    }

    // Members are destroyed in reverse order, so this has to stay declared above the harness: the
    // controller and AdService hold pointers to it until the game is gone.
    FakeAds fake;  // outlives the game
    GameHarness h;
    AppodealManager* manager = nullptr;
};

// The refused request at 99 s must not restart the timer, or the one at 100 s would be refused as
// well.
TEST_F(AdsTest, TheFirstInterstitialComesOneHundredSecondsAfterTheStart) {
    Start();
    h.Wait(99);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 0);
    EXPECT_EQ(Reported("INT ADS Watched"), 0);
    h.Wait(1);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 1);
    EXPECT_EQ(Reported("INT ADS Watched"), 1);
}

// Shown at 100 s, refused at 130 s and 199 s, shown again at 200 s. The interval runs from the
// last ad shown, and requests refused by the gate do not lengthen it.
TEST_F(AdsTest, TwoRequestsThirtySecondsApartShowOneAndTheNextChanceIsAFullIntervalAfterIt) {
    Start();
    h.Wait(100);
    manager->ShowInterstitial();
    h.Wait(30);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 1);
    h.Wait(69);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 1);
    h.Wait(1);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 2);
    EXPECT_EQ(Reported("INT ADS Watched"), 2);
}

// The request at 100 s finds the gate open but no ad, and still uses up the chance. That is why
// the one at 199 s is refused although an ad is loaded by then, and the next opening is at 200 s.
TEST_F(AdsTest, ARequestWhenNoneIsLoadedPostponesTheNextChanceByAFullInterval) {
    Start();
    h.Wait(100);
    fake.interstitialLoaded = false;
    manager->ShowInterstitial();
    EXPECT_EQ(Reported("INT ADS Watched"), 0);
    fake.interstitialLoaded = true;
    h.Wait(99);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 0);
    h.Wait(1);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 1);
}

TEST_F(AdsTest, AskingForAVideoHoldsInterstitialsBackWhetherOrNotOneWasShown) {
    Start();
    h.Wait(100);
    // The first round asks for a video at 100 s, just when an interstitial could have come, and so
    // moves that to 200 s. The second round does the same with no video loaded.
    for (bool loaded : {true, false}) {
        fake.rewardedLoaded = loaded;
        const int before = fake.interstitials;
        manager->ShowRewarded();
        h.Wait(99);
        manager->ShowInterstitial();
        EXPECT_EQ(fake.interstitials, before) << loaded;
        h.Wait(1);
        manager->ShowInterstitial();
        EXPECT_EQ(fake.interstitials, before + 1) << loaded;
    }
    // FakeAds counts shown videos, so the second round, with nothing loaded, adds none.
    EXPECT_EQ(fake.videos, 1);
}

// Start() has already set a timer going that would end at 100 s. Once stopped it opens nothing
// even at 150 s, and the new timer needs its own full 100 s.
TEST_F(AdsTest, AStoppedTimerKeepsTheGateShutUntilANewOneEnds) {
    Start();
    manager->StopIntAdsTimer();
    h.Wait(150);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 0);
    manager->StartIntAdsTimer();
    h.Wait(100);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.interstitials, 1);
}

TEST_F(AdsTest, NoAdsStopsBannersAndInterstitialsButNotVideos) {
    // Set before Start(), because the controller puts a banner up as it starts.
    Prefs::SetInt(keys::NoAds, 1);
    Start();
    EXPECT_EQ(fake.banners, 0);
    manager->ShowBannerBottom();
    // Waits until the time gate would be open, so that "noads" is what holds the interstitial
    // back.
    h.Wait(100);
    manager->ShowInterstitial();
    EXPECT_EQ(fake.banners, 0);
    EXPECT_EQ(fake.interstitials, 0);
    EXPECT_TRUE(AppodealManager::ShowRewardedOnLive());
    EXPECT_EQ(fake.videos, 1);
}

TEST_F(AdsTest, StartingSetsTheServiceUpInOrderAndPutsTheBannerUp) {
    Start();
    EXPECT_FALSE(fake.tablet);
    EXPECT_FALSE(fake.smart);
    EXPECT_EQ(fake.key, Settings::Get("adsAppKey"));
    // The comparison above would also hold for two empty strings; the length rules that out.
    EXPECT_EQ(fake.key.size(), 48u);
    EXPECT_EQ(fake.types, AdType::Banner | AdType::Interstitial | AdType::RewardedVideo);
    // The initialisation listener goes in before Initialize, so a service that finishes at once
    // still finds someone to tell. The three ad listeners follow it.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"init listener", "initialize", "banner listener",
                                                    "interstitial listener", "video listener"}));
    EXPECT_EQ(fake.banners, 1);
    manager->HideBanner();
    EXPECT_EQ(fake.hides, 1);
}

TEST_F(AdsTest, AdsArePersonalisedOnlyWhileThePlayerConsents) {
    // Takes back the consent given in SetUp. The controller then sets the flag again with each ad
    // it asks for: on for the video, off for the banner after the key is deleted.
    Prefs::DeleteKey(keys::GdprOn);
    Start();
    EXPECT_FALSE(fake.personalised);
    // The switch can change at any time; each ad asked for follows it.
    Prefs::SetInt(keys::GdprOn, 1);
    manager->ShowRewarded();
    EXPECT_TRUE(fake.personalised);
    Prefs::DeleteKey(keys::GdprOn);
    manager->ShowBannerBottom();
    EXPECT_FALSE(fake.personalised);
}

TEST_F(AdsTest, EveryServiceEventIsOneLogLineAndNothingElse) {
    Start();
    // Stops here if a listener was not registered, since the table below calls through all four
    // pointers.
    ASSERT_TRUE(fake.init && fake.banner && fake.interstitial && fake.rewarded);
    // The finished video is left out because it pays and reports an event; the tests below cover
    // it. A closed video, raised here with `false`, must do neither.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { fake.init->OnInitializationFinished(); }, "Initialization Finished"},
        {[&] { fake.banner->OnBannerLoaded(); }, "Banner loaded"},
        {[&] { fake.banner->OnBannerFailedToLoad(); }, "Banner failed to load"},
        {[&] { fake.banner->OnBannerShowFailed(); }, "Banner show failed"},
        {[&] { fake.banner->OnBannerShown(); }, "Banner shown"},
        {[&] { fake.banner->OnBannerClicked(); }, "Banner clicked"},
        {[&] { fake.banner->OnBannerExpired(); }, "Banner expired"},
        {[&] { fake.interstitial->OnInterstitialLoaded(); }, "Interstitial loaded"},
        {[&] { fake.interstitial->OnInterstitialFailedToLoad(); }, "Interstitial failed to load"},
        {[&] { fake.interstitial->OnInterstitialShowFailed(); }, "Interstitial show failed"},
        {[&] { fake.interstitial->OnInterstitialShown(); }, "Interstitial shown"},
        {[&] { fake.interstitial->OnInterstitialClosed(); }, "Interstitial closed"},
        {[&] { fake.interstitial->OnInterstitialClicked(); }, "Interstitial clicked"},
        {[&] { fake.interstitial->OnInterstitialExpired(); }, "Interstitial expired"},
        {[&] { fake.rewarded->OnRewardedVideoLoaded(); }, "RewardedVideo loaded"},
        {[&] { fake.rewarded->OnRewardedVideoFailedToLoad(); }, "RewardedVideo failed to load"},
        {[&] { fake.rewarded->OnRewardedVideoShowFailed(); }, "RewardedVideo show failed"},
        {[&] { fake.rewarded->OnRewardedVideoShown(); }, "RewardedVideo shown"},
        {[&] { fake.rewarded->OnRewardedVideoClosed(false); }, "RewardedVideo closed"},
        {[&] { fake.rewarded->OnRewardedVideoClicked(); }, "RewardedVideo clicked"},
        {[&] { fake.rewarded->OnRewardedVideoExpired(); }, "RewardedVideo expired"},
    };
    // Code 3 pays 25 coins when a video finishes, so the unchanged money and code at the end show
    // that none of these events set off the dispatch.
    Params::adsPlacement = 3;
    const int money = PlayerStats::money;
    for (const auto& [raise, line] : cases) {
        // The mark is taken before the event, so lines written earlier do not count. The size is
        // asserted before the entry is read, as `from` would be past the end if nothing had been
        // logged.
        const std::size_t mark = Log::Total();
        raise();
        h.Frames(1);
        const std::size_t from = Log::IndexAfter(mark);
        ASSERT_EQ(Log::Entries().size() - from, 1u) << line;
        EXPECT_EQ(Log::Entries()[from].text, line);
        EXPECT_EQ(Log::Entries()[from].level, LogLevel::Info);
    }
    EXPECT_EQ(PlayerStats::money, money);
    EXPECT_EQ(Params::adsPlacement, 3);
    EXPECT_TRUE(Analytics::Events().empty());
}

// With no screen of the caller open: the credit is made all the same.
TEST_F(AdsTest, TheDispatchPaysByTheCodeWhenItRunsAndResetsItOnlyAfterPaying) {
    Start();
    struct Case {
        int code, gift, money, fuel, codeAfter;
    };
    // Each row starts with 100 coins and 5 fuel. Codes 2 and 3 pay 25 coins. Code 4 goes by the
    // gift: 0 adds the 10 fuel, 1 adds the 30 coins, and 7 is unknown, so nothing is paid and the
    // code stays 4. Codes 0 and 1 pay nothing but end at 0; the unknown 9 stays.
    const Case cases[] = {
        {0, 0, 100, 5, 0}, {1, 0, 100, 5, 0}, {2, 0, 125, 5, 0},  {3, 0, 125, 5, 0}, {4, 0, 100, 15, 0},
        {4, 1, 130, 5, 0}, {4, 7, 100, 5, 4}, {5, 0, 100, 15, 0}, {9, 0, 100, 5, 9},
    };
    for (const Case& c : cases) {
        PlayerStats::money = 100;
        // Money and fuel live both in memory and in the preferences. Both copies are reset for
        // each row and checked after it, so a payment that reached just one of them would show.
        Prefs::SetInt(keys::Money, 100);
        Prefs::SetInt(keys::Fuel, 5);
        Params::fuelCount = 5;
        Params::fuelGiftCount = 10;
        Params::coinsGiftCount = 30;
        Params::typeOfGift = c.gift;
        Params::adsPlacement = 0;
        fake.rewarded->OnRewardedVideoFinished();
        Params::adsPlacement = c.code;  // read when the dispatch runs, not when the video ended
        // The callback itself pays nothing; the credit is made in the frame that follows.
        EXPECT_EQ(PlayerStats::money, 100);
        h.Frames(1);
        const std::string what = "code " + std::to_string(c.code) + " gift " + std::to_string(c.gift);
        EXPECT_EQ(PlayerStats::money, c.money) << what;
        EXPECT_EQ(Prefs::GetInt(keys::Money), c.money) << what;
        EXPECT_EQ(Params::fuelCount, c.fuel) << what;
        EXPECT_EQ(Prefs::GetInt(keys::Fuel), c.fuel) << what;
        EXPECT_EQ(Params::adsPlacement, c.codeAfter) << what;
    }
    // One report per finished video, including the rows that pay nothing.
    EXPECT_EQ(Reported("REW ADS Watched"), static_cast<int>(std::size(cases)));
}

TEST_F(AdsTest, AFinishedVideoRaisedOnAnotherThreadIsPaidOnceOnTheMainThread) {
    Start();
    Params::adsPlacement = 3;
    PlayerStats::money = 0;
    // Atomic because the other thread writes it while this one reads it.
    std::atomic<bool> raised{false};
    std::thread network([&] {
        fake.rewarded->OnRewardedVideoFinished();
        raised = true;
    });
    // The main thread is busy with frames meanwhile, paying and drawing as usual.
    for (int frames = 0; !raised || Params::adsPlacement != 0; ++frames) {
        ASSERT_LT(frames, 1000000);
        h.Frames(1);
    }
    network.join();
    // Extra frames give a second payment the chance to appear, which would make the total 50.
    h.Frames(3);
    EXPECT_EQ(PlayerStats::money, 25);
    EXPECT_EQ(Prefs::GetInt(keys::Money), 25);
    EXPECT_EQ(Reported("REW ADS Watched"), 1);
}

}  // namespace
}  // namespace vorna
