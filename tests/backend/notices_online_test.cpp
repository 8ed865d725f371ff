// The notices with a real tonkerel-server: a forced update set with the operator's
// configuration shows once the second launch has logged in, and a ban shows at its login and,
// from the stored ban with the saved message, at every launch after it, also offline.
#include <gtest/gtest.h>

#include <string>

#include "app/main_scene.h"
#include "backend/backend_manager.h"
#include "engagement/banned_notice.h"
#include "engagement/update_notice.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/backend/scene_launch.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::SceneLaunch;

class NoticesOnlineTest : public ::testing::Test {
protected:
    tonkerel::MainScene& launch(bool online = true) {
        return game.launch(dir / "device", online
                                               ? std::optional(SceneLaunch::online(service.port()))
                                               : std::nullopt);
    }
    // A first launch stays offline, as a new install does.
    void firstLaunch() {
        launch();
        for (int i = 0; i < 30; ++i)
            game.frame();
        ASSERT_FALSE(game.loggedIn());
    }

    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    testsupport::TempDir dir;
    SceneLaunch game;
};

TEST_F(NoticesOnlineTest, AForcedUpdateShowsOnceTheSecondLaunchHasLoggedIn) {
    ASSERT_TRUE(service.ok());
    ASSERT_TRUE(service.store().setConfig(R"({"app_version_info": [
        {"app_id": "com.other.game", "app_version": 1},
        {"app_id": "com.quorbix.music.Tonkerel.game_name", "app_version": 23,
         "url": "https://update.example/tonkerel", "message": "Tonkerel 4.3 is out"}]})"));
    firstLaunch();
    EXPECT_FALSE(game.main->updateNotice->isShown());

    tonkerel::MainScene& main = launch();
    EXPECT_FALSE(main.updateNotice->isShown()) << "not before the login";
    ASSERT_TRUE(game.runUntil([&] { return game.loggedIn(); }));
    ASSERT_TRUE(main.updateNotice->isShown());
    EXPECT_EQ(main.menuLayout.updateMessage->text(), "Tonkerel 4.3 is out");
    engine::LogCapture log;
    main.menuLayout.updateButton->click();
    game.frame();
    EXPECT_TRUE(log.contains("https://update.example/tonkerel"));
    EXPECT_TRUE(main.updateNotice->isShown()) << "it cannot be dismissed";
    EXPECT_FALSE(main.bannedNotice->isShown());
}

TEST_F(NoticesOnlineTest, ABanShowsAtItsLoginAndFromTheStoredBanAfterIt) {
    ASSERT_TRUE(service.ok());
    ASSERT_TRUE(service.store().setConfig(
        R"({"banned_message": "Banned for cheating", "cs_url": "https://help.example/ban"})"));
    firstLaunch();
    launch();
    ASSERT_TRUE(game.runUntil([&] { return game.loggedIn(); }));
    EXPECT_FALSE(game.main->bannedNotice->isShown());
    ASSERT_TRUE(service.store().setBanned(std::stoll(game.main->onlineBackend->userId), true));

    tonkerel::MainScene& banned = launch();
    ASSERT_TRUE(game.runUntil([&] { return game.loggedIn(); }));
    ASSERT_TRUE(banned.bannedNotice->isShown());
    EXPECT_EQ(banned.menuLayout.bannedMessage->text(), "Banned for cheating");
    EXPECT_EQ(banned.bannedNotice->targetAddress, "https://help.example/ban");

    // The next launch, with no service, shows it at once from what the last login stored.
    tonkerel::MainScene& offline = launch(false);
    EXPECT_TRUE(offline.bannedNotice->isShown());
    EXPECT_EQ(offline.menuLayout.bannedMessage->text(), "Banned for cheating");
    engine::LogCapture log;
    offline.menuLayout.bannedSupport->click();
    EXPECT_TRUE(log.contains("https://help.example/ban"));
}

}  // namespace
