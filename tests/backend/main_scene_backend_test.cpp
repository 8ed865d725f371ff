// The main scene with its backend client against a real tonkerel-server: held off on the first
// launch, logged in on the next, every game over reported and its ranks on the result, and the
// ads reading the remote configuration.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/main_scene.h"
#include "backend/backend_manager.h"
#include "backend/service_client.h"
#include "engagement/ads_manager.h"
#include "engine/core/engine.h"
#include "gameplay/game_result_controller.h"
#include "screens/main_menu_controller.h"
#include "tests/backend/backend_fixture.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::BackendFixture;

class MainSceneBackendTest : public ::testing::Test {
protected:
    void launch(std::optional<tonkerel::BackendSettings> backend) {
        main.reset();
        engine.reset();
        engine::EngineOptions options;
        options.dataFolder = dir.path() / "data";
        engine = std::make_unique<engine::Engine>(options);
        tonkerel::MainSceneOptions sceneOptions;
        sceneOptions.backend = std::move(backend);
        main.emplace(*engine, sceneOptions);
        frame();
    }
    void TearDown() override {
        engine.reset();
        main.reset();
    }
    tonkerel::BackendSettings online() const {
        tonkerel::BackendSettings settings = BackendFixture::shippedSettings();
        settings.url = BackendFixture::urlOf(service.port());
        return settings;
    }
    void frame() { engine->runFrame(1.0f / 60.0f); }
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void playToGameOver() {
        main->menu->loadNewGame(main->firstSongId());
        main->field.controller->pressStart();
        frame();
        main->field.controller->gameOver();
    }

    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    testsupport::TempDir dir;
    std::optional<tonkerel::MainScene> main;
    std::unique_ptr<engine::Engine> engine;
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
    EXPECT_FALSE(main->onlineBackend->loginStarted);
    playToGameOver();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(main->dialogs.controller->rank, 0);
    EXPECT_EQ(main->dialogs.controller->totalRank, 0);
    EXPECT_EQ(service.store().countAccounts(), 0);

    launch(online());
    ASSERT_TRUE(runUntil([&] { return main->onlineBackend->isLoggedIn; }));
    const nlohmann::json* config = main->ads->gameConfig ? main->ads->gameConfig() : nullptr;
    ASSERT_NE(config, nullptr);
    EXPECT_EQ((*config)["unity_show_rate"], 70) << "the ads read the remote configuration";
    playToGameOver();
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
    off.url.clear();
    launch(off);
    EXPECT_EQ(main->onlineBackend, nullptr) << "an empty address plays offline";
}

}  // namespace
