// Push messages from a real tonkerel-server to the game: the push user id reaches the service
// once after the login, a comeback message the operator sends while the player is away opens a
// free song on the unlock screen once its notification is clicked, and it never comes again;
// a headless run gets the message as the player who opens it at once.
#include <gtest/gtest.h>

#include <optional>

#include "app/headless_game.h"
#include "app/main_scene.h"
#include "backend/backend_manager.h"
#include "backend/push_channel.h"
#include "engagement/desktop_push_service.h"
#include "progress/game_data_manager.h"
#include "screens/main_menu_controller.h"
#include "server/operator_commands.h"
#include "tests/backend/backend_fixture.h"
#include "tests/backend/scene_launch.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using testsupport::SceneLaunch;

class PushBackendTest : public ::testing::Test {
protected:
    // Launches the game on the test's device, away from the player: notifications are caught.
    tonkerel::MainScene& launch() {
        tonkerel::MainScene& main =
            game.launch(dir.path() / "data", SceneLaunch::online(service.port()));
        main.push.service->inFocus = [] { return false; };
        main.push.service->showNotification = [this](const std::string& title, const std::string&,
                                                     std::function<void()> click) {
            shown.push_back(title);
            clicks.push_back(std::move(click));
            return true;
        };
        main.onlineBackend->onEvent = [this](const tonkerel::BackendEvent& event) {
            if (event.name == "LogEventRequest UDR one_signal_player_id") ++idsSent;
        };
        return main;
    }
    tonkerel::MainScene& logIn() {
        tonkerel::MainScene& main = launch();
        EXPECT_TRUE(game.runUntil([&] { return game.loggedIn(); }));
        return main;
    }
    int64_t accountOf(const tonkerel::MainScene& main) const {
        return std::stoll(main.onlineBackend->userId);
    }
    void sendComeback(int64_t account) {
        std::ostringstream out, err;
        tonkerel::server::OperatorCommands commands(service.store(), out, err);
        ASSERT_EQ(commands.pushSend({std::to_string(account), false, "We miss you",
                                     "A free song waits", "comeback_and_unlock_song"}),
                  0)
            << err.str();
    }

    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    testsupport::TempDir dir;
    SceneLaunch game;
    std::vector<std::string> shown;
    std::vector<std::function<void()>> clicks;
    int idsSent = 0;
};

TEST_F(PushBackendTest, AComebackSentWhileAwayOpensAFreeSongOnTheUnlockScreenOnce) {
    ASSERT_TRUE(service.ok());
    launch();
    for (int i = 0; i < 10; ++i)
        game.frame();  // a first launch stays offline

    tonkerel::MainScene& main = logIn();
    main.menu->showMainMenu();
    const int64_t account = accountOf(main);
    ASSERT_TRUE(game.runUntil([&] { return !main.field.hub->getPushPlayerID().empty(); }));
    const std::string pushId = main.field.hub->getPushPlayerID();
    EXPECT_EQ(json::parse(service.store().playerData(account))["push_user_id"], pushId);

    // The channel is held open; the message comes through it as soon as it is sent.
    ASSERT_TRUE(game.runUntil([&] { return main.push.channel->polling(); }));
    sendComeback(account);
    ASSERT_TRUE(game.runUntil([&] { return !clicks.empty(); }, 5.0));
    EXPECT_EQ(shown, (std::vector<std::string>{"We miss you"}));
    EXPECT_FALSE(main.menu->isShowUnlockSongScreen()) << "nothing before the click";
    clicks[0]();
    const std::string songId = main.menu->unlockSongId();
    ASSERT_FALSE(songId.empty());
    EXPECT_TRUE(main.field.hub->isSongUnlock(songId));
    EXPECT_TRUE(main.menu->isShowUnlockSongScreen());

    // The next poll acknowledges it: it never comes again, in this run or the next.
    ASSERT_TRUE(game.runUntil([&] { return service.store().takePush(account, 0, 20)->empty(); }));
    EXPECT_EQ(idsSent, 1) << "the id goes once a run";
    logIn();
    ASSERT_TRUE(game.runUntil([&] { return game.main->push.channel->polling(); }));
    ASSERT_TRUE(game.runUntil([&] { return idsSent == 2; })) << "and once again in the next run";
    for (int i = 0; i < 30; ++i)
        game.frame();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(idsSent, 2) << "once only in that run too";
}

TEST_F(PushBackendTest, AHeadlessRunOpensTheMessageTheServiceHasForIt) {
    ASSERT_TRUE(service.ok());
    tonkerel::HeadlessOptions options;
    options.dataDir = (dir.path() / "data").string();
    options.backend = testsupport::BackendFixture::urlOf(service.port());
    options.quiet = true;
    options.seconds = 0.5;
    ASSERT_EQ(tonkerel::HeadlessGame(options).run(), 0);  // the first launch, offline
    options.seconds = 1.0;
    ASSERT_EQ(tonkerel::HeadlessGame(options).run(), 0);  // registers the device
    ASSERT_EQ(service.store().countAccounts(), 1);
    sendComeback(1);

    options.seconds = 3.0;
    tonkerel::HeadlessGame run(options);
    ASSERT_EQ(run.run(), 0);
    std::vector<json> pushes;
    bool unlockShown = false;
    for (const json& e : run.report()["events"]) {
        if (e["type"] == "push") pushes.push_back(e);
        unlockShown |= e["type"] == "dialog" && e["name"] == "unlock" && e["open"] == true;
    }
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]["title"], "We miss you");
    EXPECT_EQ(pushes[0]["action"], "comeback_and_unlock_song");
    EXPECT_EQ(pushes[0]["outcome"], "unlocked");
    EXPECT_TRUE(unlockShown);
    EXPECT_TRUE(service.store().takePush(1, 0, 20)->empty())
        << "acknowledged by the run's next poll";
}

}  // namespace
