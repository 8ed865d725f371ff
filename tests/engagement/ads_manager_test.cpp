// The ad manager against small fakes of both networks, which report exactly when a test says:
// the interstitial pacing, which network serves an interstitial, the banner's wanted and shown
// logic, and the rewarded protocol (one outcome per request, whatever the networks report).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engagement/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "progress/play_counter.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::AdEvent;
using tonkerel::AdRequest;
using tonkerel::AdsManager;
using tonkerel::AdsSdk;
using tonkerel::ShowResult;

// Stands in for the engine's own ad service. It records each placement shown and keeps the
// callback, but reports nothing by itself: the test decides when, how often and with which result
// `onResult` is called.
class FakeEngineAds : public tonkerel::EngineAdService {
public:
    bool initialized = true;
    // Ready for everything the tests ask of it by default. A test clears the set to push the
    // manager on to the ads library.
    std::set<std::string> ready{"", "rewardedVideo"};
    std::vector<std::string> shown;
    std::function<void(ShowResult)> onResult;

    bool isInitialized() const override { return initialized; }
    bool isReady(const std::string& placement) const override { return ready.count(placement) > 0; }
    void show(const std::string& placement, std::function<void(ShowResult)> callback) override {
        shown.push_back(placement);
        // Only the latest callback is kept. A test that needs an earlier request's callback has to
        // copy it before the next show overwrites it.
        onResult = std::move(callback);
    }
};

// Stands in for the ads library. It is also the place where tests steer loads and count shows,
// because the manager owns the banner and the interstitials made here.
class FakeAdsSdk : public AdsSdk {
public:
    struct FakeBanner : Banner {
        Handlers handlers;
        int loads = 0;
        bool shown = false;
        std::vector<std::string> testDevices;
        void setHandlers(Handlers h) override { handlers = std::move(h); }
        // Counts the load but does not answer it. A test calls `handlers.loaded` or
        // `handlers.failedToLoad` itself, so it can place the answer before or after a hide.
        void load(const AdRequest& request) override {
            ++loads;
            testDevices = request.testDevices;
        }
        void show() override { shown = true; }
        void hide() override { shown = false; }
    };
    struct FakeInterstitial : Interstitial {
        // Shows are counted on the owner rather than here, so the total stays valid when the
        // manager drops one interstitial and makes another.
        FakeAdsSdk* sdk;
        bool loaded = false;
        explicit FakeInterstitial(FakeAdsSdk* owner) : sdk(owner) {}
        // Takes effect inside the call, with the value `interstitialFills` has at that moment.
        // Changing the flag later does not touch an interstitial already loaded, so tests call
        // `requestAds` after changing it.
        void load(const AdRequest&) override { loaded = sdk->interstitialFills; }
        bool isLoaded() const override { return loaded; }
        void show() override { ++sdk->interstitialShows; }
    };
    struct FakeRewarded : RewardedVideo {
        Handlers handlers;
        int handlerSets = 0;
        int loads = 0;
        int shows = 0;
        bool loaded = false;
        bool fills = true;
        // A load that fails inside the call instead of later.
        bool failsAtOnce = false;
        std::string unitId;
        void setHandlers(Handlers h) override {
            handlers = std::move(h);
            ++handlerSets;
        }
        // With `failsAtOnce` the failure handler runs while the caller is still inside `load`, so
        // the manager is entered again before its own call has returned. The handlers must already
        // be set by then.
        void load(const std::string& unit, const AdRequest&) override {
            ++loads;
            unitId = unit;
            if (failsAtOnce) {
                handlers.failedToLoad("no fill");
                return;
            }
            // Ready at once, without calling a handler, when `fills` is set.
            loaded = fills;
        }
        bool isLoaded() const override { return loaded; }
        void show() override {
            ++shows;
            // A video can be shown once; only another load makes it ready again.
            loaded = false;
        }
    };

    std::string appId;
    // Starts outside the valid range, so a volume that was never set cannot pass for one that was.
    float volume = -1.0f;
    bool interstitialFills = true;
    int interstitialShows = 0;
    // Not owned: it points at the banner last handed to the manager, and is null until one is
    // made.
    FakeBanner* banner = nullptr;
    FakeRewarded rewarded;

    void initialise(const std::string& id) override { appId = id; }
    void setVolume(float v) override { volume = v; }
    std::unique_ptr<Banner> createBanner(const std::string&, tonkerel::BannerPosition) override {
        auto made = std::make_unique<FakeBanner>();
        banner = made.get();
        return made;
    }
    std::unique_ptr<Interstitial> createInterstitial(const std::string&) override {
        return std::make_unique<FakeInterstitial>(this);
    }
    // Unlike the banner and the interstitials, there is one video object for the whole life of the
    // fake, so its counters and handlers run across all requests.
    RewardedVideo& rewardedVideo() override { return rewarded; }
};

// A started manager over the two fakes, counting the outcomes of rewarded requests.
struct Rig {
    // The parameter hides the member of the same name, which is why the lambda below reads
    // `this->config`.
    explicit Rig(std::optional<nlohmann::json> config = std::nullopt) : config(std::move(config)) {
        auto engineOwned = std::make_unique<FakeEngineAds>();
        auto sdkOwned = std::make_unique<FakeAdsSdk>();
        // The raw pointers are taken before the manager becomes the owner; they are how the tests
        // reach the fakes afterwards.
        engineAds = engineOwned.get();
        sdk = sdkOwned.get();
        manager = test.scene().createObject("AdsManager").addComponent<AdsManager>();
        // Networks, configuration and event hook are all in place before the first frame below, so
        // nothing the manager does in that frame misses them.
        manager->setNetworks(std::move(engineOwned), std::move(sdkOwned));
        // Hands out the member itself, or null when there is none, so a test that assigns
        // `rig.config` changes what the next call sees.
        manager->gameConfig = [this]() -> const nlohmann::json* {
            return this->config ? &*this->config : nullptr;
        };
        manager->onAdEvent = [this](const AdEvent& event) { events.push_back(event); };
        test.frame();
    }

    void request() {
        manager->ShowRewardedAd([this] { ++successes; }, [this] { ++failures; });
    }
    // Which network the next interstitial comes from: "engine", "sdk" or "none".
    std::string nextInterstitial() {
        // The fakes keep running totals, so the difference across the call tells which network
        // served this one. With 3 engine shows before and 4 after, the answer is "engine".
        const std::size_t engineBefore = engineAds->shown.size();
        const int sdkBefore = sdk->interstitialShows;
        // A list instead of a single flag, so that a callback that runs twice, or not at all, also
        // fails the comparison.
        std::vector<bool> heard;
        // This call is not held back by the time and play limits that `showAds` is tested for, so
        // it can be repeated without advancing time.
        manager->ShowAds([&heard](bool shown) { heard.push_back(shown); });
        const bool byEngine = engineAds->shown.size() > engineBefore;
        const bool bySdk = sdk->interstitialShows > sdkBefore;
        EXPECT_EQ(heard, std::vector<bool>{byEngine || bySdk}) << "onShown once, with the result";
        EXPECT_FALSE(byEngine && bySdk) << "one network per interstitial";
        return byEngine ? "engine" : bySdk ? "sdk" : "none";
    }
    // Counts both networks, for tests that ask whether an interstitial came and not from where.
    int interstitialsShown() const {
        return static_cast<int>(engineAds->shown.size()) + sdk->interstitialShows;
    }

    testsupport::TestEngine test;
    std::optional<nlohmann::json> config;
    FakeEngineAds* engineAds = nullptr;
    FakeAdsSdk* sdk = nullptr;
    AdsManager* manager = nullptr;
    std::vector<AdEvent> events;
    int successes = 0;
    int failures = 0;
};

// Everything checked before `requestAds` must come from start-up alone, since building the rig
// only runs one frame.
TEST(AdsManagerStart, StartsTheLibraryTheBannerAndBothLoads) {
    Rig rig;
    EXPECT_EQ(AdsManager::instance(), rig.manager);
    EXPECT_EQ(rig.sdk->appId, "house-app");
    EXPECT_FLOAT_EQ(rig.sdk->volume, 0.5f);
    ASSERT_NE(rig.sdk->banner, nullptr);
    EXPECT_EQ(rig.sdk->banner->loads, 1);
    EXPECT_EQ(rig.sdk->banner->testDevices, std::vector<std::string>{"SIMULATOR"});
    EXPECT_TRUE(rig.manager->bannerWanted());
    EXPECT_TRUE(rig.manager->isInterstitialReady());
    EXPECT_EQ(rig.sdk->rewarded.unitId, "house-rewarded");

    rig.manager->requestAds();
    // One load at start-up and one from the call above.
    EXPECT_EQ(rig.sdk->rewarded.loads, 2);
    EXPECT_EQ(rig.sdk->rewarded.handlerSets, 1) << "the video's handlers are attached once";
}

// Each refusal is tried with the other condition fulfilled, so it can only come from the condition
// under test.
TEST(AdsManagerGate, NeedsThirtyRealSecondsAndMoreThanFivePlays) {
    Rig rig;
    tonkerel::PlayCounter::setNumberTimePlaySong(6);
    rig.test.engine().time().setTimeScale(0.0f);  // a paused game: real time still runs
    rig.test.frame(29.0f);
    rig.manager->showAds();
    EXPECT_EQ(rig.interstitialsShown(), 0) << "29 s after start-up";

    // The time condition holds from here on. The next refusal is due to the play count alone, as 5
    // is not more than 5.
    rig.test.frame(1.0f);
    tonkerel::PlayCounter::setNumberTimePlaySong(5);
    rig.manager->showAds();
    EXPECT_EQ(rig.interstitialsShown(), 0) << "only five songs played";

    tonkerel::PlayCounter::setNumberTimePlaySong(6);
    rig.manager->showAds();
    EXPECT_EQ(rig.interstitialsShown(), 1);
    const double accepted = rig.test.engine().time().realtimeSinceStartup();
    EXPECT_DOUBLE_EQ(rig.manager->lastInterstitialTime(), accepted);

    // The wait is now measured from the accepted call instead of from start-up.
    rig.test.frame(29.5f);
    rig.manager->showAds();
    EXPECT_EQ(rig.interstitialsShown(), 1) << "29.5 s after the last accepted call";
    EXPECT_DOUBLE_EQ(rig.manager->lastInterstitialTime(), accepted)
        << "a refused call sets nothing";
    // This brings the wait to 30.5 s. Had the refused call above moved the stored time, only 1 s
    // would have passed and the next call would be refused too.
    rig.test.frame(1.0f);
    rig.manager->showAds();
    EXPECT_EQ(rig.interstitialsShown(), 2) << "30.5 s after it";
}

// Without a rate the order decides; with `show_ads_by_rate` the rate decides instead, and the
// order no longer matters.
TEST(AdsManagerMediation, RemoteSettingsPickTheFirstNetwork) {
    struct Case {
        const char* name;
        std::optional<nlohmann::json> config;
        const char* first;
        bool byRate;
    };
    // "rate 0" also asks for the engine first and still expects the library, which shows that the
    // rate overrides the order. "rate 100" expects the engine without asking for it first.
    const std::vector<Case> cases = {
        {"no configuration", std::nullopt, "sdk", false},
        {"no keys", nlohmann::json::object(), "sdk", false},
        {"engine first", nlohmann::json{{"show_unity_first", true}}, "engine", false},
        {"rate 0",
         nlohmann::json{
             {"show_unity_first", true}, {"show_ads_by_rate", true}, {"unity_show_rate", 0}},
         "sdk", true},
        {"rate 100", nlohmann::json{{"show_ads_by_rate", true}, {"unity_show_rate", 100}}, "engine",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.config);
        engine::LogCapture log;
        // The many calls catch a bound that is off by one. If a rate of 0 still let 1 draw in 100
        // through, 1000 calls would all miss it with a chance of about 0.00004.
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(rig.nextInterstitial(), c.first) << "call " << i;
        // One log line for each draw, and none when the order alone decides.
        EXPECT_EQ(log.count("Show ads by rate "), c.byRate ? 1000u : 0u);
    }

    // A rate in between uses both.
    Rig even(nlohmann::json{{"show_ads_by_rate", true}});
    std::set<std::string> used;
    // At an even rate, 50 calls that all land on one network have a chance of 2 × 0.5^50, so this
    // does not fail by bad luck.
    for (int i = 0; i < 50; ++i)
        used.insert(even.nextInterstitial());
    EXPECT_EQ(used, (std::set<std::string>{"engine", "sdk"})) << "the default rate is 50";
}

TEST(AdsManagerMediation, SettingsStayUntilChangedAndBadValuesAreRefused) {
    // The rate of 80 takes no part in the choice here, because `show_ads_by_rate` is not set. It
    // is there to be read back below.
    Rig rig(nlohmann::json{{"show_unity_first", true}, {"unity_show_rate", 80}});
    EXPECT_EQ(rig.nextInterstitial(), "engine");
    rig.config = std::nullopt;
    EXPECT_EQ(rig.nextInterstitial(), "engine") << "copied values stay for later calls";

    engine::LogCapture log;
    // A text is no boolean and 12.5 is no whole number. Each value is refused on its own with a
    // warning that names its key, and the earlier true and 80 stay.
    rig.config = nlohmann::json{{"show_unity_first", "yes"}, {"unity_show_rate", 12.5}};
    EXPECT_EQ(rig.nextInterstitial(), "engine");
    EXPECT_TRUE(rig.manager->showEngineAdFirst());
    EXPECT_EQ(rig.manager->engineShowRate(), 80);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"show_unity_first\""));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"unity_show_rate\""));

    // Here the configuration as a whole has the wrong shape, so none of it is read and the earlier
    // order stays in force.
    rig.config = nlohmann::json::array({1, 2});
    EXPECT_EQ(rig.nextInterstitial(), "engine");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "not an object"));
}

TEST(AdsManagerMediation, FallsBackToTheOtherNetworkOrReportsNothingShown) {
    Rig rig;  // the ads library first
    rig.sdk->interstitialFills = false;
    // The interstitial loaded at start-up still counts as ready; this load replaces that state
    // with an empty one.
    rig.manager->requestAds();
    EXPECT_EQ(rig.nextInterstitial(), "engine") << "library not loaded";

    rig.config = nlohmann::json{{"show_unity_first", true}};
    rig.sdk->interstitialFills = true;
    // The library has to be loaded again before it can stand in for the engine service.
    rig.manager->requestAds();
    rig.engineAds->ready.clear();
    EXPECT_EQ(rig.nextInterstitial(), "sdk") << "engine service not ready";
    EXPECT_EQ(rig.nextInterstitial(), "sdk") << "a new interstitial was loaded after the show";

    rig.engineAds->ready = {""};
    // The two networks now fail for different reasons: the service is not initialised although its
    // ready set is filled, and the library has nothing loaded.
    rig.engineAds->initialized = false;
    rig.sdk->interstitialFills = false;
    rig.manager->requestAds();
    engine::LogCapture log;
    // The shows above may have left events behind, and the check below compares the whole list.
    rig.events.clear();
    EXPECT_EQ(rig.nextInterstitial(), "none") << "a service not initialised is not asked";
    EXPECT_TRUE(log.contains("no interstitial ready"));
    EXPECT_EQ(rig.events, (std::vector<AdEvent>{{"interstitial", "none", "unavailable"}}));
}

TEST(AdsManagerBanner, FollowsWhetherItIsWanted) {
    Rig rig;
    // The reference stays usable for the whole test only because the manager keeps this one
    // banner, which is checked further down.
    FakeAdsSdk::FakeBanner& banner = *rig.sdk->banner;
    EXPECT_TRUE(banner.shown);

    rig.manager->hideBannerView();
    EXPECT_FALSE(banner.shown);
    EXPECT_FALSE(rig.manager->bannerWanted());
    banner.handlers.loaded();  // the start-up load answers late
    EXPECT_FALSE(banner.shown) << "a banner loaded while not wanted is hidden";

    rig.manager->showBannerView();
    rig.manager->showBannerView();
    // One load at start-up and one from the first show after the hide; the second show adds none.
    EXPECT_EQ(banner.loads, 2) << "a second show while wanted loads nothing";
    EXPECT_EQ(rig.sdk->banner, &banner) << "the banner is made once";
    // Hidden by hand behind the manager's back, so that only the loaded handler can bring the
    // banner back.
    banner.shown = false;
    banner.handlers.loaded();
    EXPECT_TRUE(banner.shown);

    engine::LogCapture log;
    banner.handlers.failedToLoad("No fill");
    EXPECT_TRUE(log.contains("Fail to load banner No fill"));
    EXPECT_EQ(rig.events.back(), (AdEvent{"banner", "sdk", "loadFailed"}));
}

// For each result the test checks the counters, the log level and line, and the event, then that a
// second report of the same result changes nothing.
TEST(AdsManagerRewarded, EngineResultsEndTheRequestOnce) {
    struct Case {
        ShowResult result;
        bool success;
        engine::LogLevel level;
        const char* line;
        const char* outcome;
    };
    const Case cases[] = {
        {ShowResult::Finished, true, engine::LogLevel::Info, "The ad was successfully shown.",
         "finished"},
        {ShowResult::Skipped, false, engine::LogLevel::Info,
         "The ad was skipped before reaching the end.", "skipped"},
        {ShowResult::Failed, false, engine::LogLevel::Error, "The ad failed to be shown.",
         "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // A fresh rig for each case, so counters and events start empty.
        Rig rig;
        engine::LogCapture log;
        rig.request();
        ASSERT_EQ(rig.engineAds->shown, std::vector<std::string>{"rewardedVideo"});
        EXPECT_EQ(rig.successes + rig.failures, 0) << "nothing before the result";
        auto report = rig.engineAds->onResult;
        report(c.result);
        report(c.result);  // a network that reports twice
        EXPECT_EQ(rig.successes, c.success ? 1 : 0);
        EXPECT_EQ(rig.failures, c.success ? 0 : 1);
        EXPECT_EQ(rig.manager->rewardEarned(), c.success);
        EXPECT_TRUE(log.contains(c.level, c.line));
        EXPECT_EQ(rig.events.front(), (AdEvent{"rewarded", "engine", c.outcome}));
        // The library's video must stay untouched when the engine service takes the request.
        EXPECT_EQ(rig.sdk->rewarded.shows, 0);
    }
}

// A library video ends in two steps: `rewarded` only notes that it paid out, and `closed` settles
// the request by that note.
TEST(AdsManagerRewarded, LibraryVideoPaysOnlyWhenRewardedBeforeClosing) {
    Rig rig;
    // With the engine service not ready, the request goes to the library's video.
    rig.engineAds->ready.clear();
    engine::LogCapture log;
    FakeAdsSdk::FakeRewarded& video = rig.sdk->rewarded;

    rig.request();
    ASSERT_EQ(video.shows, 1);
    video.handlers.rewarded({"coins", 5.0});
    EXPECT_EQ(rig.successes, 0) << "paid out, but not closed yet";
    video.handlers.closed();
    EXPECT_EQ(rig.successes, 1);
    // The first load was made at start-up.
    EXPECT_EQ(video.loads, 2) << "closing reloads";
    EXPECT_TRUE(log.contains("Done reward video. Try load again"));

    // The next video is closed before it paid out: the earlier reward must not carry over.
    rig.request();
    // The request itself clears the note. If it did not, the close below would count as a second
    // success.
    EXPECT_FALSE(rig.manager->rewardEarned());
    video.handlers.closed();
    // The second close finds no open request, so the failure count stays at 1.
    video.handlers.closed();
    EXPECT_EQ(rig.successes, 1);
    EXPECT_EQ(rig.failures, 1);
    EXPECT_EQ(rig.events[0], (AdEvent{"rewarded", "sdk", "finished"}));
    EXPECT_EQ(rig.events[1], (AdEvent{"rewarded", "sdk", "closed"}));
}

TEST(AdsManagerRewarded, NoVideoFailsAtOnceAndLoadsAgain) {
    Rig rig;
    rig.engineAds->ready.clear();
    // The start-up load has already filled the video, so it is emptied by hand; `fills` then keeps
    // the reload from filling it again.
    rig.sdk->rewarded.loaded = false;
    rig.sdk->rewarded.fills = false;
    engine::LogCapture log;
    rig.request();
    EXPECT_EQ(rig.failures, 1) << "within the call";
    EXPECT_EQ(rig.successes, 0);
    // One load at start-up and one started by the refused request.
    EXPECT_EQ(rig.sdk->rewarded.loads, 2);
    EXPECT_TRUE(log.contains("No video available"));
    EXPECT_EQ(rig.events, (std::vector<AdEvent>{{"rewarded", "none", "unavailable"}}));
}

// Closing a video starts a reload, and its failure arrives through the same handlers that serve a
// request. It must not turn the success just reported into a failure.
TEST(AdsManagerRewarded, AFailedReloadDoesNotReachTheFinishedRequest) {
    for (const bool failsAtOnce : {false, true}) {
        SCOPED_TRACE(failsAtOnce ? "reload fails inside the close" : "reload fails later");
        Rig rig;
        rig.engineAds->ready.clear();
        FakeAdsSdk::FakeRewarded& video = rig.sdk->rewarded;
        // Set after the rig has started, so the start-up load succeeded and there is a video to
        // show.
        video.failsAtOnce = failsAtOnce;
        engine::LogCapture log;
        rig.request();
        // An empty reward is enough: the handler being called is what counts as paid out, not the
        // amount.
        video.handlers.rewarded({});
        // With `failsAtOnce` the reload's failure runs inside this call, so the request has to be
        // settled before the failure can reach it.
        video.handlers.closed();
        if (!failsAtOnce) video.handlers.failedToLoad("no fill");
        EXPECT_EQ(rig.successes, 1);
        EXPECT_EQ(rig.failures, 0);
        EXPECT_TRUE(log.contains("Fail to load. Try load again"));
    }
}

TEST(AdsManagerRewarded, EveryRequestEndsExactlyOnce) {
    Rig rig;
    // An outcome from outside ends the pending request; the network's late result does nothing.
    rig.request();
    // Copied, because the second request further down overwrites `onResult`.
    auto late = rig.engineAds->onResult;
    rig.manager->Reward();
    rig.manager->Reward();
    // Of the four outcomes sent for this request, the first one wins: one success and no failure.
    rig.manager->RewardError();
    late(ShowResult::Failed);
    EXPECT_EQ(rig.successes, 1);
    EXPECT_EQ(rig.failures, 0);

    // A new request while one is open: the open one fails, once; the new one goes on.
    rig.request();
    // Taken before the next request replaces it, so that the first request's result can arrive
    // after the second has begun.
    auto first = rig.engineAds->onResult;
    rig.request();
    // Opening the second request is what fails the first.
    EXPECT_EQ(rig.failures, 1);
    first(ShowResult::Finished);
    EXPECT_EQ(rig.successes, 1) << "the first request's result does not end the second";
    rig.engineAds->onResult(ShowResult::Finished);
    EXPECT_EQ(rig.successes, 2);

    // Events of the other network do not end a request served by the engine service.
    rig.request();
    rig.sdk->rewarded.handlers.failedToLoad("no fill");
    rig.sdk->rewarded.handlers.closed();
    EXPECT_TRUE(rig.manager->hasPendingReward());
    // Ends the request still open, which makes the second failure after the replaced one above.
    rig.manager->RewardError();
    EXPECT_EQ(rig.failures, 2);

    // The action may start the next request straight away.
    rig.manager->ShowRewardedAd([this_rig = &rig] { this_rig->request(); }, {});
    // The success action opens a new request while the old one is still being ended. The old
    // request must be cleared before its action runs, or the clearing would wipe out the new one.
    rig.engineAds->onResult(ShowResult::Finished);
    EXPECT_TRUE(rig.manager->hasPendingReward());
    EXPECT_FALSE(rig.manager->rewardEarned()) << "the new request starts unpaid";
}

}  // namespace
