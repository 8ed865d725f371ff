// The main scene with its backend client against a real tonkerel-server: held off on the first
// launch, logged in on the next, every game over reported and its ranks on the result, and the
// ads reading the remote configuration.
#include <gtest/gtest.h>

#include <optional>

#include "app/main_scene.h"
#include "backend/backend_manager.h"
#include "backend/service_client.h"
#include "engagement/ads_manager.h"
#include "gameplay/game_result_controller.h"
#include "screens/main_menu_controller.h"
#include "tests/backend/scene_launch.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::SceneLaunch;

class MainSceneBackendTest : public ::testing::Test {
protected:
    // The folder in dir lasts for the whole test, so a second call finds what the first one saved
    // and counts as the device's next launch. The scene is rebuilt in place, so references taken
    // into it earlier no longer hold.
    void launch(std::optional<tonkerel::BackendSettings> backend) {
        game.launch(dir.path() / "data", std::move(backend));
        main = &*game.main;
    }
    tonkerel::BackendSettings online() const { return SceneLaunch::online(service.port()); }
    void frame() { game.frame(); }
    bool runUntil(const std::function<bool()>& done) { return game.runUntil(done); }
    void playToGameOver() { game.playToGameOver(0); }

    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    testsupport::TempDir dir;
    // Declared after service and dir, so it is destroyed before them: the scene goes while the
    // server and its data folder still exist.
    SceneLaunch game;
    tonkerel::MainScene* main = nullptr;
};

TEST_F(MainSceneBackendTest, TheSecondLaunchLogsInAndEveryGameOverBringsItsRanks) {
    ASSERT_TRUE(service.ok());
    ASSERT_TRUE(service.store().setConfig(R"({"show_ads_by_rate": true, "unity_show_rate": 70})"));

    launch(online());
    ASSERT_NE(main->onlineBackend, nullptr);
    EXPECT_EQ(main->backend, main->onlineBackend);
    // A first launch stays offline: the game over changes nothing and nothing is sent.
    for (int i = 0; i < 30; ++i)
        frame();
    // Thirty frames are half a second of game time, and by then no login has even been started.
    EXPECT_FALSE(main->onlineBackend->loginStarted);
    playToGameOver();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(main->dialogs.controller->rank, 0);
    EXPECT_EQ(main->dialogs.controller->totalRank, 0);
    EXPECT_EQ(service.store().countAccounts(), 0);

    launch(online());
    ASSERT_TRUE(runUntil([&] { return main->onlineBackend->isLoggedIn; }));
    // Either the function or the pointer it returns may be null; both end at the assertion below
    // instead of a crash.
    const nlohmann::json* config = main->ads->gameConfig ? main->ads->gameConfig() : nullptr;
    ASSERT_NE(config, nullptr);
    EXPECT_EQ((*config)["unity_show_rate"], 70) << "the ads read the remote configuration";
    playToGameOver();
    // The ranks stay 0 until the service answers, so the wait is for a non-zero rank. The score of
    // 0 still ranks 1 of 1, and lastRank is 0 because the offline game over was never sent.
    ASSERT_TRUE(runUntil([&] { return main->dialogs.controller->rank != 0; }));
    EXPECT_EQ(main->dialogs.controller->rank, 1);
    EXPECT_EQ(main->dialogs.controller->lastRank, 0);
    EXPECT_EQ(main->dialogs.controller->totalRank, 1);
    EXPECT_EQ(service.store().countPlays(main->firstSongId()), 1);
}

TEST_F(MainSceneBackendTest, WithoutABackendTheSceneKeepsTheOfflineClient) {
    launch(std::nullopt);
    EXPECT_EQ(main->onlineBackend, nullptr);
    EXPECT_EQ(main->backend, &main->offlineBackend);
    tonkerel::BackendSettings off = online();
    // Everything but the address stays as in an online launch, so the empty address alone decides
    // the outcome.
    off.url.clear();
    launch(off);
    EXPECT_EQ(main->onlineBackend, nullptr) << "an empty address plays offline";
}

}  // namespace
