// The house networks behind the ad manager, end to end on a 1080 x 1920 screen: each behaviour's
// rewarded outcome and when it comes, the panel's countdown and close rules, that it takes
// every touch while shown, the banner strip, and changing the behaviour later.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engagement/ads_manager.h"
#include "engagement/house_ad_panel.h"
#include "engagement/house_ad_service.h"
#include "engagement/house_ads.h"
#include "engagement/house_ads_sdk.h"
#include "engagement/house_banner_strip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::AdEvent;
using tonkerel::AdsManager;
using tonkerel::HouseAdBehaviour;
using tonkerel::HouseAdPanel;
using tonkerel::HouseAds;

// One frame at 60 per second: the step of every frame that `run()` and `tap()` play, and the
// measure for timing tolerances.
constexpr float kFrame = 1.0f / 60.0f;
// The close control's centre: 96 and 90 canvas units in from the top right corner.
constexpr engine::Vec2 kCloseButton{1080.0f - 96.0f, 1920.0f - 90.0f};
// Left of the card, above the banner: only the panel's backdrop is there.
constexpr engine::Vec2 kBesideTheCard{40.0f, 400.0f};

struct Outcome {
    bool success;
    double at;  // real seconds after the request
};

// An installed house manager, started and loaded, with an event system for touches.
struct HouseRig {
    // Ends with the loads already answered, so a test can show an ad straight away. The callbacks
    // set here capture `this`, so a rig has to stay where it was built.
    explicit HouseRig(HouseAdBehaviour behaviour) {
        test.engine().input().screenSize = {1080.0f, 1920.0f};
        events = test.scene().createObject("EventSystem").addComponent<engine::EventSystem>();
        manager = HouseAds::install(test.scene(), behaviour);
        // Set before the first frame, because the banner's first event comes during the frames run
        // below and the banner test reads it from `adEvents.front()`.
        manager->onAdEvent = [this](const AdEvent& event) { adEvents.push_back(event); };
        panel = HouseAds::panel(*manager);
        run(2 * kFrame);  // the start, then the loads' answers
    }

    double now() { return test.engine().time().realtimeSinceStartup(); }
    // Plays whole frames, rounded to the nearest. 15.0 / kFrame comes out a hair under 900 in
    // floating point, so cutting the fraction off would lose a frame; 0.15 s gives 9 frames.
    void run(double seconds) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i)
            test.frame(kFrame);
    }
    // Both callbacks add to the same list, so a second answer to one request would show up as an
    // extra entry. The start time is taken before the call because some outcomes arrive inside
    // `ShowRewardedAd` itself.
    void request() {
        requestedAt = now();
        manager->ShowRewardedAd(
            [this] {
                outcomes.push_back({true, now() - requestedAt});
            },
            [this] {
                outcomes.push_back({false, now() - requestedAt});
            });
    }
    // Press and release each get a frame of their own, so the event system sees the two states one
    // after the other. A tap therefore also moves a running ad on by two frames, about 0.033 s.
    void tap(engine::Vec2 at) {
        test.engine().input().pressTouch(0, at, now());
        test.frame(kFrame);
        test.engine().input().releaseTouch(0, at, now());
        test.frame(kFrame);
    }
    const std::string& countdown() const { return panel->countdown().text(); }

    // Holds the scene in which the event system, manager and panel live. The pointers below own
    // nothing and last only as long as those objects; one test destroys the manager early.
    testsupport::TestEngine test;
    engine::EventSystem* events = nullptr;
    AdsManager* manager = nullptr;
    HouseAdPanel* panel = nullptr;
    std::vector<AdEvent> adEvents;
    std::vector<Outcome> outcomes;
    double requestedAt = 0.0;
};

TEST(HouseAdBehaviourNames, ParseTheFourNamesAndRefuseOthers) {
    for (const auto behaviour : {HouseAdBehaviour::Fill, HouseAdBehaviour::NoFill,
                                 HouseAdBehaviour::Skip, HouseAdBehaviour::Fail}) {
        EXPECT_EQ(tonkerel::parseHouseAdBehaviour(tonkerel::houseAdBehaviourName(behaviour)),
                  behaviour);
    }
    // Spelled out because the round trip above would pass with any set of names that matched
    // itself.
    EXPECT_EQ(tonkerel::parseHouseAdBehaviour("nofill"), HouseAdBehaviour::NoFill);
    // Matching is exact: a capital, an empty name, a hyphen or a trailing space is refused. Each
    // name gets its own log capture, so an error logged for one cannot stand in for another.
    for (const char* bad : {"Fill", "", "no-fill", "fill "}) {
        engine::LogCapture log;
        EXPECT_EQ(tonkerel::parseHouseAdBehaviour(bad), std::nullopt) << bad;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "expected fill, nofill, skip or fail"));
    }
}

TEST(HouseAdsRewarded, EachBehaviourGivesOneOutcomeAtItsTime) {
    struct Case {
        HouseAdBehaviour behaviour;
        bool throughLibrary;  // the engine service has nothing, so the ads library serves
        bool success;
        double at;
        const char* line;
    };
    const Case cases[] = {
        {HouseAdBehaviour::Fill, false, true, 15.0, "The ad was successfully shown."},
        {HouseAdBehaviour::Skip, false, false, 1.5, "The ad was skipped before reaching the end."},
        {HouseAdBehaviour::Fail, false, false, 0.0, "The ad failed to be shown."},
        {HouseAdBehaviour::Fill, true, true, 15.0, "Done reward video. Try load again"},
        {HouseAdBehaviour::Skip, true, false, 1.5, "Done reward video. Try load again"},
        {HouseAdBehaviour::Fail, true, false, kFrame, "Done reward video. Try load again"},
        {HouseAdBehaviour::NoFill, false, false, 0.0, "No video available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(tonkerel::houseAdBehaviourName(c.behaviour)) +
                     (c.throughLibrary ? " through the ads library" : " through the engine"));
        HouseRig rig(c.behaviour);
        if (c.throughLibrary) {
            // Changes the engine service alone, after loading, so the library keeps the case's
            // behaviour and is next in line. `HouseAds::setBehaviour` would change both networks
            // and leave nothing to show.
            HouseAds::service(*rig.manager)->setBehaviour(HouseAdBehaviour::NoFill);
        }
        engine::LogCapture log;
        rig.request();
        // Runs past the longest ad, 15 s, so that a late second outcome would be caught by the
        // count below.
        rig.run(20.0);
        ASSERT_EQ(rig.outcomes.size(), 1u);
        EXPECT_EQ(rig.outcomes[0].success, c.success);
        // Half a frame is about 0.0083 s, tight enough to tell an answer inside the request (0.0)
        // from one a frame later (`kFrame`), the difference between the two Fail cases. The extra
        // 1e-6 absorbs rounding in the summed clock.
        EXPECT_NEAR(rig.outcomes[0].at, c.at, 0.5 * kFrame + 1e-6);
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_FALSE(rig.panel->isShowing());
    }
}

TEST(HouseAdsRewarded, PaysOnlyAtTheEndAndClosingEarlyIsASkip) {
    HouseRig rig(HouseAdBehaviour::Fill);
    // With the time scale at zero, scaled time stands still, so the countdown can only move if the
    // panel runs on real time.
    rig.test.engine().time().setTimeScale(0.0f);  // the game is paused under the ad
    rig.request();
    ASSERT_TRUE(rig.panel->isShowing());
    EXPECT_EQ(rig.panel->kind(), tonkerel::HouseAdKind::Rewarded);
    EXPECT_EQ(rig.countdown(), "Reward in 15");
    EXPECT_TRUE(rig.panel->closeButton().gameObject().activeInHierarchy())
        << "a rewarded ad can be closed at any time";

    rig.run(14.9);
    EXPECT_TRUE(rig.outcomes.empty());
    // The countdown rounds up: with 0.1 s left it still reads 1, not 0.
    EXPECT_EQ(rig.countdown(), "Reward in 1");
    // 14.9 + 0.15 = 15.05 s, just past the end, so the reward falls between the two checks.
    rig.run(0.15);
    ASSERT_EQ(rig.outcomes.size(), 1u);
    EXPECT_TRUE(rig.outcomes[0].success);

    // A second request works at once after the first ad has ended, and its close tap at 10 s adds
    // the failed outcome instead of a reward.
    rig.request();
    rig.run(10.0);
    rig.tap(kCloseButton);
    ASSERT_EQ(rig.outcomes.size(), 2u);
    EXPECT_FALSE(rig.outcomes[1].success);
    EXPECT_FALSE(rig.panel->isShowing());
    EXPECT_EQ(rig.adEvents.back(), (AdEvent{"rewarded", "engine", "skipped"}));
}

TEST(HouseAdsInterstitial, ClosesOnlyAfterFiveSecondsAndEndsByItself) {
    HouseRig rig(HouseAdBehaviour::Fill);
    rig.manager->ShowAds();
    ASSERT_TRUE(rig.panel->isShowing());
    EXPECT_EQ(rig.panel->kind(), tonkerel::HouseAdKind::Interstitial);
    // With both networks filled, the interstitial comes from the library, while the rewarded ad
    // above came from the engine service.
    EXPECT_EQ(rig.adEvents.back(), (AdEvent{"interstitial", "sdk", "shown"}));
    EXPECT_EQ(rig.countdown(), "Skip in 5");
    EXPECT_FALSE(rig.panel->closeButton().gameObject().activeInHierarchy());

    rig.run(4.5);
    // Two ways out are tried: the tap finds the close control inactive, and the direct call to
    // `close()` is refused by the panel itself.
    rig.tap(kCloseButton);
    rig.panel->close();
    EXPECT_TRUE(rig.panel->isShowing()) << "no way out before 5 s";
    // The tap took two frames, so the ad is now at 4.5 + 0.033 + 0.5 = 5.033 s. The control has
    // appeared, and the text has changed from the wait for closing to the time left: 10 - 5.033 =
    // 4.967, rounded up to 5.
    rig.run(0.5);
    EXPECT_TRUE(rig.panel->closeButton().gameObject().activeInHierarchy());
    EXPECT_EQ(rig.countdown(), "Ends in 5");
    rig.tap(kCloseButton);
    EXPECT_FALSE(rig.panel->isShowing());

    rig.manager->ShowAds();
    ASSERT_TRUE(rig.panel->isShowing()) << "the next interstitial loaded meanwhile";
    // Untouched this time: still up at 9.9 s and gone at 10.05 s, which places its own end at 10
    // s.
    rig.run(9.9);
    EXPECT_TRUE(rig.panel->isShowing());
    rig.run(0.15);
    EXPECT_FALSE(rig.panel->isShowing());

    // A skipping viewer closes it at the first chance, which is 5 s in.
    HouseAds::setBehaviour(*rig.manager, HouseAdBehaviour::Skip);
    // Leaves a frame for loads to answer, since they answer on the frame after they are asked for.
    rig.run(kFrame);
    rig.manager->ShowAds();
    rig.run(4.9);
    EXPECT_TRUE(rig.panel->isShowing());
    rig.run(0.15);
    EXPECT_FALSE(rig.panel->isShowing());
}

TEST(HouseAdsPanel, TakesEveryTouchWhileShown) {
    HouseRig rig(HouseAdBehaviour::Fill);
    engine::GameObject& game = rig.test.scene().createObject("GameCanvas");
    engine::RectTransform::ensure(game);
    game.addComponent<engine::Canvas>();
    // Fills the whole game canvas with a button, so a tap at any point counts as a click unless
    // something above takes it.
    engine::GameObject& cover = rig.test.scene().createObject("Cover", &game);
    engine::RectTransform::ensure(cover).stretchToFill();
    cover.addComponent<engine::UiImage>();
    int clicks = 0;
    cover.addComponent<engine::Button>()->onClick.addListener([&clicks] { ++clicks; });

    // First shows that this point reaches the button while no ad is up; otherwise the unchanged
    // count later would prove nothing.
    rig.tap(kBesideTheCard);
    EXPECT_EQ(clicks, 1);

    rig.request();
    // Not `tap()`, because the event system has to be looked at between the press and the release.
    rig.test.engine().input().pressTouch(0, kBesideTheCard, rig.now());
    rig.test.frame(kFrame);
    EXPECT_TRUE(rig.events->isPointerOverUi(0));
    EXPECT_EQ(rig.events->pressTarget(0), nullptr) << "the press stops at the panel";
    rig.test.engine().input().releaseTouch(0, kBesideTheCard, rig.now());
    rig.test.frame(kFrame);
    EXPECT_EQ(clicks, 1);

    // The press and release already used two frames, so this ends a little after the 15 s mark.
    rig.run(15.0);
    ASSERT_EQ(rig.outcomes.size(), 1u);
    rig.tap(kBesideTheCard);
    EXPECT_EQ(clicks, 2) << "touches reach the game again once the ad is over";
}

TEST(HouseAdsPanel, AnAdWhoseManagerIsGoneEndsQuietly) {
    HouseRig rig(HouseAdBehaviour::Fill);
    rig.request();
    ASSERT_TRUE(rig.panel->isShowing());
    // Takes the manager away in the middle of an ad. The panel outlives it and is hidden at once,
    // and the waiting callbacks are dropped: neither is called, even after the 15 s have passed.
    rig.test.scene().destroyImmediate(rig.manager->gameObject());
    EXPECT_FALSE(rig.panel->isShowing());
    EXPECT_EQ(AdsManager::instance(), nullptr);
    rig.run(16.0);
    EXPECT_TRUE(rig.outcomes.empty());
}

TEST(HouseAdsBanner, AStripAcrossTheBottomShownAsTheManagerSays) {
    HouseRig rig(HouseAdBehaviour::Fill);
    tonkerel::HouseBannerStrip* strip = HouseAds::banner(*rig.manager);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    // In canvas units measured from the bottom edge, so y = 0 with the full width of 1080 is a
    // strip along the bottom.
    const engine::RectF rect = engine::RectTransform::of(*strip->strip())->rectInCanvas();
    EXPECT_FLOAT_EQ(rect.y, 0.0f);
    EXPECT_FLOAT_EQ(rect.w, 1080.0f);
    EXPECT_FLOAT_EQ(rect.h, 100.0f);
    EXPECT_EQ(rig.adEvents.front(), (AdEvent{"banner", "sdk", "shown"}));

    rig.manager->hideBannerView();
    EXPECT_FALSE(strip->isVisible());
    rig.manager->showBannerView();
    EXPECT_TRUE(strip->isVisible());

    // Hidden before its load answers: the answer keeps it hidden.
    HouseRig late(HouseAdBehaviour::Fill);
    // The last call decides: after hide, show, hide, the strip is still down two frames later.
    late.manager->hideBannerView();
    late.manager->showBannerView();
    late.manager->hideBannerView();
    late.run(2 * kFrame);
    EXPECT_FALSE(HouseAds::banner(*late.manager)->isVisible());

    // Made before the rig, because the failed load is logged while the rig's constructor runs its
    // frames.
    engine::LogCapture log;
    HouseRig empty(HouseAdBehaviour::NoFill);
    EXPECT_FALSE(HouseAds::banner(*empty.manager)->isVisible());
    EXPECT_TRUE(log.contains("Fail to load banner No fill"));
    EXPECT_EQ(empty.adEvents.front(), (AdEvent{"banner", "sdk", "loadFailed"}));
}

TEST(HouseAdsBanner, LoadsOnTheFrameAfterTheManagerStarts) {
    // Built by hand because `HouseRig` already runs both frames. After the first the strip exists
    // but is hidden and no interstitial is ready; the second brings the answers.
    testsupport::TestEngine test;
    AdsManager* manager = HouseAds::install(test.scene(), HouseAdBehaviour::Fill);
    test.frame(kFrame);
    ASSERT_NE(HouseAds::banner(*manager), nullptr);
    EXPECT_FALSE(HouseAds::banner(*manager)->isVisible());
    EXPECT_FALSE(manager->isInterstitialReady());
    test.frame(kFrame);
    EXPECT_TRUE(HouseAds::banner(*manager)->isVisible());
    EXPECT_TRUE(manager->isInterstitialReady());
}

TEST(HouseAdsBehaviourChange, ReachesBothNetworksAtOnce) {
    HouseRig rig(HouseAdBehaviour::Fill);
    ASSERT_TRUE(HouseAds::setBehaviour(*rig.manager, HouseAdBehaviour::NoFill));
    EXPECT_EQ(HouseAds::sdk(*rig.manager)->behaviour(), HouseAdBehaviour::NoFill);
    EXPECT_FALSE(rig.manager->isInterstitialReady()) << "what loaded before is not ready now";
    engine::LogCapture log;
    // No frame is run between the request and the check: with both networks empty the failure
    // arrives inside the call. The log line confirms that the engine service changed too, as the
    // library's behaviour was read directly above.
    rig.request();
    ASSERT_EQ(rig.outcomes.size(), 1u);
    EXPECT_FALSE(rig.outcomes[0].success);
    EXPECT_TRUE(log.contains("No video available"));

    // A manager made without `install` has no house networks to change, which is reported as
    // false.
    AdsManager* bare = rig.test.scene().createObject("Bare").addComponent<AdsManager>();
    EXPECT_FALSE(HouseAds::setBehaviour(*bare, HouseAdBehaviour::Fill));
}

}  // namespace
