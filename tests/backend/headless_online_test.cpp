// Headless runs against a real tonkerel-server: the report lists what the client did and the
// result's ranks, a song that only the service has is fetched and played, and a song nobody
// knows ends the run with an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/platform/resources.h"
#include "progress/song_data.h"
#include "tests/backend/backend_fixture.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

// All options made here name the same data folder, so each HeadlessGame in a test is a further
// launch of one device. Order counts: a launch has to have used the folder before another can
// reach the service.
class HeadlessOnlineTest : public ::testing::Test {
protected:
    tonkerel::HeadlessOptions options(const std::string& song = "") const {
        tonkerel::HeadlessOptions o;
        o.song = song;
        o.dataDir = (dir.path() / "data").string();
        o.backend = testsupport::BackendFixture::urlOf(service.port());
        o.quiet = true;
        return o;
    }
    // The bot plays until box 10 goes by and declines the revival.
    tonkerel::HeadlessOptions playToResult(const std::string& song = "") const {
        tonkerel::HeadlessOptions o = options(song);
        o.bot = true;
        o.botMiss = {10};
        // Declining the revival lets the miss end the play, which brings the result and its rank
        // report.
        o.revive = tonkerel::ReviveChoice::No;
        o.seconds = 60;
        return o;
    }
    // A data folder's first launch plays offline; later launches reach the service.
    void firstLaunch() {
        tonkerel::HeadlessOptions o = options();
        o.seconds = 0.5;
        ASSERT_EQ(tonkerel::HeadlessGame(o).run(), 0);
    }
    // Keeps the order of the report, which the test comparing the whole list of requests relies
    // on.
    static std::vector<json> backendEvents(const json& report, const std::string& kind) {
        std::vector<json> found;
        // The type is checked first because other events may have no "kind", and reading a missing
        // key from a const JSON object is not allowed.
        for (const json& e : report["events"])
            if (e["type"] == "backend" && e["kind"] == kind) found.push_back(e);
        return found;
    }
    static std::string firstSong() {
        return tonkerel::SongData::load(engine::Resources(engine::Resources::defaultRoots()))
            .builtInSongIds()
            .front();
    }

    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    testsupport::TempDir dir;
};

TEST_F(HeadlessOnlineTest, TheReportListsTheLoginTheRequestsAndTheResultsRanks) {
    ASSERT_TRUE(service.ok());
    firstLaunch();
    // This also explains the "register" login below: the device has no account until its second
    // launch.
    EXPECT_EQ(service.store().countAccounts(), 0) << "the first launch stays offline";

    tonkerel::HeadlessGame game(playToResult(firstSong()));
    ASSERT_EQ(game.run(), 0);
    const json& report = game.report();
    const std::vector<json> logins = backendEvents(report, "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["way"], "register");
    EXPECT_EQ(logins[0]["outcome"], "ok");
    const std::vector<json> ranks = backendEvents(report, "rank");
    ASSERT_EQ(ranks.size(), 1u) << "one game over, one report";
    EXPECT_EQ(ranks[0]["rank"], 1);
    // A lastRank of 0 goes with a player who had no rank on this song before, and a totalRank of 1
    // with a board that holds this player alone.
    EXPECT_EQ(report["final"]["rank"], (json{{"rank", 1}, {"lastRank", 0}, {"totalRank", 1}}));
    bool reported = false;
    // The results are joined with "or", so the score report may stand anywhere among the requests,
    // but it must have succeeded.
    for (const json& e : backendEvents(report, "request"))
        reported |= e["request"] == "LogEventRequest UDR update_high_score" && e["outcome"] == "ok";
    EXPECT_TRUE(reported);
    EXPECT_EQ(service.store().countPlays(firstSong()), 1);

    // The next launch signs in with the same account.
    tonkerel::HeadlessOptions brief = options();
    // No song is played this time; the launch only has to last long enough for the login.
    brief.seconds = 1;
    tonkerel::HeadlessGame next(brief);
    ASSERT_EQ(next.run(), 0);
    const std::vector<json> second = backendEvents(next.report(), "login");
    ASSERT_EQ(second.size(), 1u);
    // The account made by the launch before is found, so authentication succeeds and the count
    // stays at one.
    EXPECT_EQ(second[0]["way"], "authenticate");
    EXPECT_EQ(service.store().countAccounts(), 1);
}

TEST_F(HeadlessOnlineTest, ASongOnlyTheServiceHasIsAnnouncedFetchedAndPlayed) {
    ASSERT_TRUE(service.ok());
    const std::string level = testsupport::BackendFixture::level(40);
    ASSERT_GT(service.store().addSong({"cloud_song", "Cloud Song", "Server", 0}, level), 0);
    firstLaunch();

    tonkerel::HeadlessGame game(playToResult("cloud_song"));
    ASSERT_EQ(game.run(), 0);
    const json& report = game.report();
    EXPECT_EQ(report["song"], "cloud_song");
    std::vector<std::string> requests;
    for (const json& e : backendEvents(report, "request")) requests.push_back(e["request"]);
    // The whole list is compared, so an extra, missing or reordered request fails the test.
    // Registration follows authentication because the device is new to the service, and the song's
    // data has to arrive before there can be a score to send.
    const std::vector<std::string> expected = {"AuthenticationRequest", "RegistrationRequest",
                                               "LogEventRequest UDR get_list_new_songs",
                                               "LogEventRequest UDR one_signal_player_id",
                                               "LogEventRequest UDR get_song_data",
                                               "LogEventRequest UDR update_high_score"};
    EXPECT_EQ(requests, expected);
    EXPECT_GT(report["final"]["score"].get<int>(), 0) << "the fetched level was played";
    EXPECT_EQ(report["final"]["rank"]["totalRank"], 1);
    EXPECT_EQ(service.store().countPlays("cloud_song"), 1);
}

TEST_F(HeadlessOnlineTest, ASongNobodyKnowsEndsTheRunWithAnError) {
    ASSERT_TRUE(service.ok());
    // Offline at once; online once the service has been asked.
    tonkerel::HeadlessOptions offline = options("no_such_song");
    // Without a backend there is no service to ask, so the unknown song ends the run straight
    // away. This run is also the data folder's first launch. It is what allows the next one, with
    // the same folder, to go online; without it that run would stay offline too.
    offline.backend.reset();
    EXPECT_EQ(tonkerel::HeadlessGame(offline).run(), 2);
    EXPECT_EQ(tonkerel::HeadlessGame(options("no_such_song")).run(), 2);
    // Both runs end with the same code, 2, so the exit code cannot tell them apart. The account
    // can: it exists only because the second run logged in before giving up.
    EXPECT_EQ(service.store().countAccounts(), 1) << "the online run asked the service first";
}

}  // namespace
