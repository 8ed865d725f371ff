// Which network serves an interstitial is the remote configuration's to say ("show_ads_by_rate",
// "unity_show_rate", "show_unity_first"), set on a real tonkerel-server: it arrives with the
// login, is saved, and from the next launch on serves until the service answers, or when the
// service is gone. Rewarded videos try the engine's ad service first whatever it says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engagement/ads_manager.h"
#include "engagement/house_ad_panel.h"
#include "engagement/house_ads.h"
#include "tests/backend/scene_launch.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::SceneLaunch;

constexpr int kDraws = 3;

class RemoteAdRatesTest : public ::testing::Test {
protected:
    tonkerel::AdsManager& ads() { return *game.main->ads; }
    tonkerel::HouseAdPanel& panel() { return *tonkerel::HouseAds::panel(ads()); }

    // Both networks ready, and ads short, so a launch watches a few.
    void readyAds() {
        panel().timings.interstitialSeconds = 0.1f;
        panel().timings.rewardedSeconds = 0.1f;
        ASSERT_TRUE(
            game.runUntil([&] { return ads().isInterstitialReady() && !panel().isShowing(); }));
    }

    // The networks that served `count` interstitials, each watched to its end; the choice of
    // each is made when it is asked for.
    std::vector<std::string> interstitials(int count) {
        std::vector<std::string> networks;
        ads().onAdEvent = [&](const tonkerel::AdEvent& event) {
            if (event.kind == "interstitial") networks.push_back(event.network);
        };
        for (int i = 0; i < count; ++i) {
            readyAds();
            ads().ShowAds();
            EXPECT_TRUE(game.runUntil([&] {
                return networks.size() == static_cast<size_t>(i + 1) && !panel().isShowing();
            }));
        }
        ads().onAdEvent = nullptr;
        return networks;
    }

    std::string rewarded() {
        std::string network;
        ads().onAdEvent = [&](const tonkerel::AdEvent& event) {
            if (event.kind == "rewarded") network = event.network;
        };
        readyAds();
        bool paid = false;
        ads().ShowRewardedAd([&] { paid = true; }, {});
        EXPECT_TRUE(game.runUntil([&] { return paid; }));
        ads().onAdEvent = nullptr;
        return network;
    }

    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    testsupport::TempDir dir;
    SceneLaunch game;
};

// One launch of the game on one device.
struct Launch {
    // The service's configuration; null: the service is stopped.
    const char* config;
    bool logsIn;
    // The network of an interstitial asked for at once (from what the last launch saved), and
    // of those asked for once logged in (or, without a login, later in the launch).
    const char* atStart;
    const char* later;
};

TEST_F(RemoteAdRatesTest, TheRatesOfTheLastLoginPickTheNetworkAndAreKeptForTheNextLaunches) {
    ASSERT_TRUE(service.ok());
    const Launch launches[] = {
        // The first launch stays offline, with no configuration at all: the ads library first.
        {R"({"show_ads_by_rate": true, "unity_show_rate": 100, "show_unity_first": false})", false,
         "sdk", "sdk"},
        {R"({"show_ads_by_rate": true, "unity_show_rate": 100, "show_unity_first": false})", true,
         "sdk", "engine"},
        // By rate, the rate wins over the engine-first flag.
        {R"({"show_ads_by_rate": true, "unity_show_rate": 0, "show_unity_first": true})", true,
         "engine", "sdk"},
        {R"({"show_ads_by_rate": false, "unity_show_rate": 0, "show_unity_first": true})", true,
         "sdk", "engine"},
        // The service is gone: the saved rates still serve.
        {nullptr, false, "engine", "engine"},
    };
    const std::vector<std::string> noDraws;
    int number = 0;
    for (const Launch& launch : launches) {
        SCOPED_TRACE("launch " + std::to_string(++number));
        if (launch.config) {
            ASSERT_TRUE(service.store().setConfig(launch.config));
        } else {
            service.runtime().stop();
        }
        game.launch(dir / "device", SceneLaunch::online(service.port()));
        readyAds();
        ASSERT_FALSE(game.loggedIn()) << "no login answer within the first frames";
        EXPECT_EQ(interstitials(1), std::vector<std::string>{launch.atStart});

        if (launch.logsIn) {
            ASSERT_TRUE(game.runUntil([&] { return game.loggedIn(); }));
        }
        EXPECT_EQ(interstitials(kDraws), std::vector<std::string>(kDraws, launch.later));
        EXPECT_EQ(game.loggedIn(), launch.logsIn);
        EXPECT_EQ(rewarded(), "engine");
    }
}

}  // namespace
