// The login session against a real tonkerel-server started in the test.
#include <gtest/gtest.h>

#include "backend/backend_manager.h"
#include "backend/player_requests.h"
#include "backend/service_client.h"
#include "engine/core/log.h"
#include "progress/game_data_manager.h"
#include "tests/backend/backend_fixture.h"
#include "tests/server/support/running_service.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using testsupport::BackendFixture;
using testsupport::RunningService;
using testsupport::ServiceBackend;

// Each call to start() in a test is another run of the game on the same device: the service keeps
// its accounts, songs and events between them, and what an earlier run saved on the device is
// still there. The member order matters too. The service is built before the client fixture and
// destroyed after it, so the client never outlives the server it talks to.
class BackendSessionTest : public ::testing::Test {
protected:
    std::string url() const { return BackendFixture::urlOf(service.port()); }
    tonkerel::BackendManager& start() { return fixture.start(url()); }

    RunningService service{ServiceBackend::Sqlite};
    BackendFixture fixture;
};

TEST_F(BackendSessionTest, ANewDeviceRegistersOnceAndSignsInWithItsAccountOnLaterRuns) {
    ASSERT_TRUE(service.ok());
    std::string firstUserId;
    {
        // This capture ends with the block, and a new one is made for the second run. The checks
        // further down that no error or registration was logged therefore look at the second run
        // alone.
        LogCapture log;
        tonkerel::BackendManager& manager = start();
        EXPECT_FALSE(manager.loginStarted)
            << "nothing is sent before the service says it is available";
        ASSERT_TRUE(fixture.logIn());
        EXPECT_EQ(log.count("LOGIN"), 1u);
        // This warning belongs to a normal first run. The login tries to authenticate first, the
        // service has no account under the device's name yet, and the refusal is what leads to the
        // registration.
        EXPECT_TRUE(log.contains(LogLevel::Warning, "GSM| Error Authenticating User \n{\"error\""));
        EXPECT_TRUE(log.contains("GSM| Registration Successful..."));
        const auto account = service.store().findAccountByName(BackendFixture::kDevice);
        ASSERT_TRUE(account);
        EXPECT_EQ(manager.userId, std::to_string(account->id));
        EXPECT_EQ(manager.playerID, manager.userId);
        EXPECT_EQ(manager.playerData["playerID"], manager.userId);
        EXPECT_EQ(manager.playerData["is_banned"], 0);
        EXPECT_TRUE(manager.client().hasSession());
        EXPECT_EQ(manager.signedInUserId(), manager.userId);
        firstUserId = manager.userId;
    }
    LogCapture log;
    tonkerel::BackendManager& again = start();
    ASSERT_TRUE(fixture.logIn());
    EXPECT_EQ(again.userId, firstUserId);
    EXPECT_FALSE(log.contains("GSM| Error Authenticating User"));
    EXPECT_FALSE(log.contains("GSM| Registration"));
    // One account after two logins shows that the second run signed in to the first account and
    // did not make another.
    EXPECT_EQ(service.store().countAccounts(), 1);
}

TEST_F(BackendSessionTest, AfterLoginTheConfigurationIsKeptAndTheWorkOfTheSessionRuns) {
    ASSERT_TRUE(service.ok());
    ASSERT_TRUE(service.store().setConfig(R"({"show_unity_first": true, "banned_message": "no"})"));
    tonkerel::BackendManager& manager = start();
    int updateChecks = 0;
    int adsShown = 0;
    nlohmann::json cached;
    // The hooks have to be in place before logIn(), because the work that calls them runs as the
    // login ends. They hold references to this test's locals.
    manager.checkAndShowUpdatePopup = [&](const nlohmann::json& config) {
        ++updateChecks;
        EXPECT_EQ(config["show_unity_first"], true);
    };
    manager.loadAds = [&] { ++adsShown; };
    manager.cacheAds = [&](const nlohmann::json& list) { cached = list; };
    ASSERT_TRUE(fixture.logIn());
    EXPECT_EQ(manager.gameConfig,
              nlohmann::json::parse(R"({"show_unity_first": true, "banned_message": "no"})"));
    EXPECT_EQ(nlohmann::json::parse(fixture.hub->getGameConfig()), manager.gameConfig);
    EXPECT_EQ(updateChecks, 1);
    // The variable starts as null, so this holds only if cacheAds was called with a list. An empty
    // list passes as well.
    EXPECT_TRUE(cached.is_array());
    EXPECT_FALSE(fixture.hub->isBanned());
    // The cross-promotion entry waits a second of game time, and only on the main menu.
    EXPECT_EQ(adsShown, 0);
    // The frames have to carry the game clock past that second, so the count moves from 0 to 1
    // within this loop.
    for (int i = 0; i < 70; ++i)
        fixture.test.frame();
    EXPECT_EQ(adsShown, 1);

    // The next start reads the saved configuration before the service answers, or when it
    // never does.
    tonkerel::BackendManager& offline = fixture.start("http://127.0.0.1:9");
    // No logIn() follows this start, so the value can only come from what the earlier login saved.
    EXPECT_EQ(offline.gameConfig["show_unity_first"], true);
}

TEST_F(BackendSessionTest, ABannedPlayerIsLoggedInButTheAfterLoginWorkDoesNotRun) {
    ASSERT_TRUE(service.ok());
    // The first run is there to create the account. Banning needs its id, so the ban can only take
    // effect on the second login.
    start();
    ASSERT_TRUE(fixture.logIn());
    const auto account = service.store().findAccountByName(BackendFixture::kDevice);
    ASSERT_TRUE(account);
    ASSERT_TRUE(service.store().setBanned(account->id, true));
    // A newer song list that a non-banned login would ask for.
    ASSERT_GT(service.store().addSong({"new_song_1", "New", "Us", 0}, BackendFixture::level()), 0);
    ASSERT_GT(service.store().addSong({"new_song_2", "New", "Us", 0}, BackendFixture::level()), 0);

    tonkerel::BackendManager& manager = start();
    int notices = 0;
    int updateChecks = 0;
    int adsShown = 0;
    manager.showBannedNotice = [&](const nlohmann::json& config) {
        ++notices;
        EXPECT_TRUE(config.is_object());
    };
    manager.checkAndShowUpdatePopup = [&](const nlohmann::json&) { ++updateChecks; };
    manager.loadAds = [&] { ++adsShown; };
    ASSERT_TRUE(fixture.logIn());
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(fixture.hub->isBanned());
    // The zeros below mean something only after enough time has passed. The wait leaves room for
    // requests to be answered, and the 70 frames go past the second after which a player who is
    // not banned would get the promotion entry.
    fixture.runFor(0.5);
    for (int i = 0; i < 70; ++i)
        fixture.test.frame();
    EXPECT_EQ(updateChecks, 0);
    EXPECT_EQ(adsShown, 0);
    EXPECT_EQ(fixture.hub->getListSongVersion(), 1) << "no new-song check for a banned player";
    // With no request still waiting for its answer, a late answer cannot change the values just
    // checked.
    EXPECT_EQ(manager.client().inFlight(), 0u);
}

TEST_F(BackendSessionTest, WhenRegistrationFailsTheLoginEndsForTheRunAndAdLogsStayQueued) {
    ASSERT_TRUE(service.ok());
    // Someone else holds the device's name, with another password.
    testsupport::ServiceClient other = service.client();
    // The taken name makes both steps of the login fail: authentication because the password
    // differs, and registration because the name is already in use.
    ASSERT_EQ(other.registerAccount(BackendFixture::kDevice, "another password").status, 200);

    LogCapture log;
    tonkerel::BackendManager& manager = start();
    manager.logAds(4, "view");
    ASSERT_TRUE(fixture.runUntil([&] { return log.contains("GSM| Registration Fail....."); }));
    // Starts as true so that only a callback with false can change it. No frame runs between the
    // call and the check, so signIn() has to answer at once when the login has already ended.
    bool signedIn = true;
    manager.signIn([&](bool ok) { signedIn = ok; });
    EXPECT_FALSE(signedIn);
    fixture.runFor(0.3);
    EXPECT_EQ(log.count("LOGIN"), 1u) << "no second attempt in this run";
    EXPECT_FALSE(manager.isLoggedIn);
    // The flag stays set after the failure while isLoggedIn stays false. Together they tell a
    // login that was tried and lost from one that has not begun.
    EXPECT_TRUE(manager.loginStarted);
    EXPECT_TRUE(manager.hasPendingAdLogs);
    EXPECT_EQ(manager.pendingAdLogs.size(), 1u);
    EXPECT_EQ(service.store().countEvents("log_ads"), 0);

    // Requests that do not wait for the login still go, and fail without a session.
    bool answered = false;
    manager.sendHighScore("song_1", 10, 1, [&](const nlohmann::json* data) {
        answered = true;
        EXPECT_EQ(data, nullptr);
    });
    ASSERT_TRUE(fixture.runUntil([&] { return answered; }));
    EXPECT_TRUE(log.contains("Error sendUserRequest"));
}

TEST_F(BackendSessionTest, AdLogsMadeBeforeTheLoginArriveOnceItSucceeds) {
    ASSERT_TRUE(service.ok());
    tonkerel::BackendManager& manager = start();
    manager.logAds(7, "view");
    manager.logAds(8, "click");
    EXPECT_EQ(manager.pendingAdLogs.size(), 2u);
    EXPECT_TRUE(manager.hasPendingAdLogs);
    bool signedIn = false;
    // Waits until the login is under way but not finished, so that the signIn() below is asked in
    // the middle of it and has to be held until the end.
    fixture.runUntil([&] { return manager.loginStarted; });
    manager.signIn([&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(fixture.logIn());
    EXPECT_TRUE(signedIn) << "a sign-in asked during the login hears when it ends";
    EXPECT_TRUE(manager.pendingAdLogs.empty());
    EXPECT_FALSE(manager.hasPendingAdLogs);
    // Both entries go in one request, which the service keeps as one event.
    ASSERT_TRUE(fixture.runUntil([&] { return service.store().countEvents("log_ads") == 1; }));
    manager.logAds(9, "click");
    EXPECT_TRUE(manager.pendingAdLogs.empty()) << "once logged in, each event is sent at once";
    // Three logAds() calls give two events: one for the queued pair, sent together, and one for
    // this click.
    ASSERT_TRUE(fixture.runUntil([&] { return service.store().countEvents("log_ads") == 2; }));
}

}  // namespace
