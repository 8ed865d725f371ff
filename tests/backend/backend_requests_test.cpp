// The requests of a logged-in session against a real tonkerel-server started in the test.
#include <gtest/gtest.h>

#include "backend/backend_manager.h"
#include "backend/player_requests.h"
#include "backend/score_requests.h"
#include "backend/service_client.h"
#include "backend/song_requests.h"
#include "engine/core/log.h"
#include "progress/file_manager.h"
#include "progress/game_data_manager.h"
#include "tests/backend/backend_fixture.h"
#include "tests/server/support/running_service.h"

namespace {

using engine::LogCapture;
using testsupport::BackendFixture;
using testsupport::RunningService;
using testsupport::ServiceBackend;

class BackendRequestsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a service that did not start.
    void SetUp() override { ASSERT_TRUE(service.ok()); }

    // Each call goes through start(), which destroys the previous manager, so a reference from an
    // earlier call must not be used afterwards.
    tonkerel::BackendManager& logIn() {
        return fixture.startLoggedIn(BackendFixture::urlOf(service.port()));
    }
    // The assertion ends only this helper, not the test that called it; the failure is still
    // recorded.
    void addSong(const std::string& id, const std::string& level = BackendFixture::level()) {
        ASSERT_GT(service.store().addSong({id, "Title of " + id, "Us", 0}, level), 0);
    }
    // The ranks of a report, as the result screen reads them: data.data.{rank, last_rank,
    // total_rank}.
    std::vector<int> report(tonkerel::BackendManager& manager, const std::string& songId,
                            int score) {
        // An unset optional means no answer yet. A null answer stores an empty vector, so a failed
        // request ends the wait at once and then fails the caller's comparison instead of running
        // into the timeout.
        std::optional<std::vector<int>> ranks;
        manager.sendHighScore(songId, score, 2, [&](const nlohmann::json* data) {
            ranks.emplace();
            if (!data) return;
            const nlohmann::json& inner = (*data)["data"]["data"];
            *ranks = {inner["rank"].get<int>(), inner["last_rank"].get<int>(),
                      inner["total_rank"].get<int>()};
        });
        EXPECT_TRUE(fixture.runUntil([&] { return ranks.has_value(); }));
        return ranks.value_or(std::vector<int>{});
    }

    // Members are built in order and destroyed in reverse, so the service must stay above the
    // fixture: it is up before any client connects and outlives the manager that talks to it.
    RunningService service{ServiceBackend::Sqlite};
    BackendFixture fixture;
};

TEST_F(BackendRequestsTest, EveryPlayIsReportedAndAnsweredWithItsRanks) {
    tonkerel::BackendManager& manager = logIn();
    LogCapture log;
    // On a first play there is no earlier place, so last_rank is 0 while the player is first of
    // one.
    EXPECT_EQ(report(manager, "song_1", 120), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(log.contains("GS sendUserRequest"));
    // A play below the best is still reported, with its own score.
    EXPECT_EQ(report(manager, "song_1", 80), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(service.store().countPlays("song_1"), 2);

    // Another player beats the first.
    testsupport::ServiceClient other = service.client();
    ASSERT_EQ(other.registerAccount("other_player", "password").status, 200);
    const testsupport::ServiceAnswer beaten =
        other.udr("update_high_score", {{"score", 500}, {"star", 3}, {"song_id", "song_1"}});
    ASSERT_EQ(beaten.status, 200);
    // The store keeps a numeric id and the client holds user ids as strings, so it is converted
    // for the comparisons below.
    const std::string otherId =
        std::to_string(service.store().findAccountByName("other_player")->id);
    // The first player's best is still 120, below the other's 500, so a play of 90 moves nothing.
    EXPECT_EQ(report(manager, "song_1", 90), (std::vector<int>{2, 2, 2}))
        << "second of two, before and after";

    // The song's board, from the top and around the first player.
    std::vector<tonkerel::LeaderboardEntry> top;
    std::vector<tonkerel::LeaderboardEntry> around;
    manager.leaderboardTop("song_1", 10, [&](const auto* entries) { top = *entries; });
    manager.leaderboardAroundMe("song_1", 1, [&](const auto* entries) { around = *entries; });
    // The two board requests are sent together and may be answered in either order, so the wait
    // needs both lists filled.
    ASSERT_TRUE(fixture.runUntil([&] { return !top.empty() && !around.empty(); }));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].userId, otherId);
    EXPECT_EQ(top[0].score, 500);
    EXPECT_EQ(top[1].userId, manager.userId);
    EXPECT_EQ(top[1].rank, 2);
    // The board has two players, but a count of 1 around the player leaves just the player's own
    // row.
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0].userId, manager.userId);
}

TEST_F(BackendRequestsTest, TrophiesGoToTheTrophyBoardsAndThePlayersNameShowsThere) {
    tonkerel::BackendManager& manager = logIn();
    LogCapture log;
    std::optional<bool> renamed;
    manager.player().RQChangeUserName("Pianist", [&](bool result) { renamed = result; });
    manager.scores().sendTrophyLeaderBoard(50, "FR");
    // Both requests must finish before the boards are read, because the row checked below needs
    // the new name as well as the trophies. The trophy call takes no callback, so its log line
    // marks the end.
    ASSERT_TRUE(fixture.runUntil([&] { return renamed && log.contains("Save trophy success"); }));
    EXPECT_TRUE(*renamed);

    nlohmann::json byType;
    std::vector<tonkerel::LeaderboardEntry> country;
    // This call hands over the raw JSON, with the count under "trophies"; leaderboardTop returns
    // parsed entries, where the same 50 appears as the score.
    manager.scores().getLeaderBoard(1, [&](const nlohmann::json& data) { byType = data; });
    manager.leaderboardTop("TLBBC", 10, [&](const auto* entries) { country = *entries; });
    ASSERT_TRUE(fixture.runUntil([&] { return !byType.is_null() && !country.empty(); }));
    EXPECT_TRUE(log.contains("Leader board request..."));
    ASSERT_EQ(byType["entries"].size(), 1u);
    EXPECT_EQ(byType["entries"][0]["trophies"], 50);
    EXPECT_EQ(country[0].score, 50);
    EXPECT_EQ(country[0].country, "FR");
    EXPECT_EQ(country[0].userName, "Pianist");

    // The player's own fields come back with the next login's player data.
    std::optional<bool> saved;
    manager.player().RQUpdatePlayerData({{"level", 3}}, [&](bool result) { saved = result; });
    manager.player().sendPushPlayerId("push-1");
    // The push id is sent without a callback, so the client's count of requests in flight has to
    // drop to zero before the new login; otherwise the login could read the player data too early.
    ASSERT_TRUE(
        fixture.runUntil([&] { return saved.has_value() && manager.client().inFlight() == 0; }));
    // This builds a new manager, so the values below must have come from the server and not from
    // the old manager's memory.
    tonkerel::BackendManager& again = logIn();
    EXPECT_EQ(again.playerData["level"], 3);
    EXPECT_EQ(again.playerData["push_user_id"], "push-1");
}

TEST_F(BackendRequestsTest, NewSongsAreAnnouncedStoredAndTheirLevelsFetchedOnDemand) {
    // This id is also in the fixture's own song table, so the server announces one song the game
    // already has and one it lacks.
    addSong(BackendFixture::kBuiltInSong);
    addSong("new_song_1");
    // A new device holds version 1, below the server's first song, so both songs are new to it.
    logIn();
    // Two added songs take the server's list to version 3; the device reaching 3 shows that the
    // announcement has been taken in.
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.hub->getListSongVersion() == 3; }));
    EXPECT_EQ(fixture.hub->getListNewSongs(),
              (std::vector<std::string>{BackendFixture::kBuiltInSong, "new_song_1"}));
    const std::optional<nlohmann::json> info = fixture.hub->getSongInfo("new_song_1");
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["song_name"], "Title of new_song_1");
    EXPECT_TRUE(fixture.hub->getSongInfo(BackendFixture::kBuiltInSong))
        << "a built-in id is stored as info";
    EXPECT_EQ(fixture.hub->getListSongsExtra(), (std::vector<std::string>{"new_song_1"}))
        << "but is not one of the extra songs";

    // The level arrives when the song is played, checked and written where the reader looks.
    std::optional<bool> fetched;
    fixture.manager().RQGetNewSongData("new_song_1", [&](bool ok) { fetched = ok; });
    ASSERT_TRUE(fixture.runUntil([&] { return fetched.has_value(); }));
    EXPECT_TRUE(*fetched);
    // Comparing parsed JSON ignores spacing and key order, so only the content of the level has to
    // match.
    EXPECT_EQ(nlohmann::json::parse(tonkerel::FileManager::loadText("/new_song_1.json")),
              nlohmann::json::parse(BackendFixture::level()));

    // A song the server does not have answers "result": false.
    std::optional<bool> unknown;
    fixture.manager().RQGetNewSongData("no_such_song", [&](bool ok) { unknown = ok; });
    ASSERT_TRUE(fixture.runUntil([&] { return unknown.has_value(); }));
    EXPECT_FALSE(*unknown);
    // A refused fetch must leave no file behind, or a later read would find a level that never
    // came.
    EXPECT_FALSE(tonkerel::FileManager::isFileExist("/no_such_song.json"));
}

TEST_F(BackendRequestsTest, AnUnplayableLevelFromTheServerIsNotKept) {
    // No boxes to spawn: the server's own store takes it, the game's checker does not.
    addSong("broken_song",
            R"({"songName": "Broken", "singer": "Us", "num_note": 0, "track_1": []})");
    tonkerel::BackendManager& manager = logIn();
    LogCapture log;
    std::optional<bool> fetched;
    manager.RQGetNewSongData("broken_song", [&](bool ok) { fetched = ok; });
    ASSERT_TRUE(fixture.runUntil([&] { return fetched.has_value(); }));
    EXPECT_FALSE(*fetched);
    // The callback gives the same false as for a song the server lacks; this line shows that the
    // level did arrive and was turned down by the check.
    EXPECT_TRUE(log.contains("is not playable"));
    EXPECT_FALSE(tonkerel::FileManager::isFileExist("/broken_song.json"));
}

TEST_F(BackendRequestsTest, AServerVersionEqualToTheDevicesSendsNothing) {
    addSong("new_song_1");
    addSong("new_song_2");
    // Set before the login, since the versions are compared as part of it. Two added songs put the
    // server at 3 as well, so there is nothing new to ask for.
    fixture.hub->setListSongVersion(3);
    fixture.hub->setListNewSong("kept");
    tonkerel::BackendManager& manager = logIn();
    EXPECT_EQ(manager.client().inFlight(), 0u) << "no request after the login";
    // The check above covers just the moment after the login. These frames give a late request
    // time to show itself by changing the "kept" list.
    fixture.runFor(0.2);
    EXPECT_EQ(fixture.hub->getListNewSongs(), (std::vector<std::string>{"kept"}));
}

TEST_F(BackendRequestsTest, TheLevelListIsDownloadedIntoTheFileStore) {
    addSong("new_song_1");
    tonkerel::BackendManager& manager = logIn();
    manager.songs().getListLevel();
    // getListLevel takes no callback, so the file appearing in the store is the sign that the
    // download is done.
    ASSERT_TRUE(
        fixture.runUntil([] { return tonkerel::FileManager::isFileExist("new_song_1.json"); }));
    EXPECT_EQ(manager.songs().levelDownloads().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(tonkerel::FileManager::loadText("new_song_1.json")),
              nlohmann::json::parse(BackendFixture::level()));
}

TEST_F(BackendRequestsTest, RqSendsOnlyADataObjectWithOneOperation) {
    tonkerel::BackendManager& manager = logIn();
    LogCapture log;
    nlohmann::json answer;
    // The version goes along as a parameter and does not count as an operation, so this object has
    // one flag and is sent.
    manager.songs().RQ({{"get_list_new_songs", true}, {"list_song_version", 0}},
                       [&](const nlohmann::json& data) { answer = data; });
    manager.songs().RQ({{"get_list_new_songs", true}, {"log_ads", true}},
                       [](const nlohmann::json&) { ADD_FAILURE() << "two flags are never sent"; });
    // No frame has run since the call, so the refusal is logged inside RQ itself. The wait below
    // then runs frames in which a wrongly sent request could still reach the failing callback.
    EXPECT_TRUE(log.contains("exactly one operation flag"));
    ASSERT_TRUE(fixture.runUntil([&] { return !answer.is_null(); }));
    EXPECT_EQ(answer["result"], true);
}

}  // namespace
