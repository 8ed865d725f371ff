// The service as the game sees it, over HTTP, on both back ends: logins, the signature and
// session checks, score reports with their ranks, new songs, leaderboards, uploads, bans and
// the refusals of bad input.
#include <gtest/gtest.h>

#include <fstream>

#include "server/operator_commands.h"
#include "tests/server/support/running_service.h"
#include "tests/server/support/service_test.h"

namespace {

using testsupport::RunningService;
using testsupport::ServiceAnswer;
using testsupport::ServiceBackend;
using testsupport::ServiceClient;

class GameServiceTest : public testsupport::ServiceTest {
protected:
    static nlohmann::json ranksOf(const ServiceAnswer& answer) {
        return answer.body["scriptData"]["data"]["data"];
    }

    ServiceAnswer report(ServiceClient& client, const std::string& song, int score, int star = 1) {
        return client.udr("update_high_score", {{"score", score},
                                                {"star", star},
                                                {"song_id", song},
                                                {"game_id", "com.quorbix.music.Tonkerel.game_name"},
                                                {"OS", "Android"},
                                                {"ignore_bonus", true}});
    }
};

TEST_P(GameServiceTest, RegisterThenAuthenticateAnswersThePlayerDataAndConfig) {
    ASSERT_EQ(operatorCommand([&](auto& c) {
                  std::ofstream(service->options().dataDir + "/config.json")
                      << R"({"show_ads_by_rate": true, "unity_show_rate": 40})";
                  return c.configSet(service->options().dataDir + "/config.json");
              }),
              0)
        << commandOutput;
    ServiceClient client = service->client();
    ServiceAnswer registered = client.registerAccount("device-0a1b", kPassword);
    ASSERT_EQ(registered.status, 200) << registered.text;
    EXPECT_TRUE(registered.body["newPlayer"].get<bool>());

    ServiceAnswer login = client.authenticate("device-0a1b", kPassword);
    ASSERT_EQ(login.status, 200) << login.text;
    EXPECT_FALSE(login.body["newPlayer"].get<bool>());
    EXPECT_EQ(login.body["userId"], registered.body["userId"]);
    EXPECT_EQ(login.body["authToken"].get<std::string>().size(), 64u);
    const nlohmann::json& player = login.body["scriptData"]["player_Data"];
    EXPECT_EQ(player["playerID"], login.body["userId"]);
    EXPECT_EQ(player["is_banned"], 0);
    EXPECT_TRUE(player["list_ads"].is_array());
    EXPECT_EQ(player["list_song_version"], 1);
    EXPECT_EQ(login.body["scriptData"]["config"]["unity_show_rate"], 40);

    EXPECT_EQ(client.authenticate("device-0a1b", "487").status, 401);
    EXPECT_EQ(client.authenticate("nobody", kPassword).status, 401);
    EXPECT_EQ(service->client().registerAccount("device-0a1b", kPassword).status, 409);
}

TEST_P(GameServiceTest, ABannedPlayerStillLogsInAndReadsTheBan) {
    ServiceClient client = player("cheater");
    ASSERT_EQ(operatorCommand([](auto& c) { return c.setBanned("cheater", true); }), 0)
        << commandOutput;
    ServiceAnswer login = client.authenticate("cheater", kPassword);
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body["scriptData"]["player_Data"]["is_banned"], 1);
    ASSERT_EQ(operatorCommand([](auto& c) { return c.setBanned("cheater", false); }), 0);
    EXPECT_EQ(
        client.authenticate("cheater", kPassword).body["scriptData"]["player_Data"]["is_banned"],
        0);
}

TEST_P(GameServiceTest, RefusesRequestsThatAreNotSignedRight) {
    struct Case {
        const char* name;
        std::function<void(httplib::Headers&)> tamper;
        const char* reason;
    };
    auto replace = [](const char* header, std::string value) {
        return [=](httplib::Headers& headers) {
            headers.erase(header);
            headers.emplace(header, value);
        };
    };
    const std::vector<Case> cases = {
        {"unknown key", replace("x-tonkerel-key", "nokey0000000"), "unknown API key"},
        {"bad signature", replace("x-tonkerel-signature", std::string(64, 'a')), "bad signature"},
        {"no signature", [](httplib::Headers& h) { h.erase("x-tonkerel-signature"); }, "unsigned"},
        {"malformed nonce", replace("x-tonkerel-nonce", "short"), "malformed nonce"},
    };
    for (const Case& c : cases) {
        ServiceClient client = service->client();
        client.tamper = c.tamper;
        ServiceAnswer answer = client.authenticate("x", kPassword);
        EXPECT_EQ(answer.status, 401) << c.name;
        EXPECT_NE(answer.text.find(c.reason), std::string::npos) << c.name << ": " << answer.text;
    }

    ServiceClient late = service->client();
    late.clock = [&] { return service->now() - 301; };
    EXPECT_EQ(late.authenticate("x", kPassword).status, 401);

    // The same signed request sent twice: the second is a replay.
    ServiceClient replay = service->client();
    httplib::Headers first;
    replay.tamper = [&](httplib::Headers& headers) {
        if (first.empty())
            first = headers;
        else
            headers = first;
    };
    replay.request("AuthenticationRequest", {{"userName", "x"}, {"password", kPassword}});
    ServiceAnswer again =
        replay.request("AuthenticationRequest", {{"userName", "x"}, {"password", kPassword}});
    EXPECT_EQ(again.status, 401);
    EXPECT_NE(again.text.find("nonce already used"), std::string::npos) << again.text;
}

TEST_P(GameServiceTest, EveryOtherRequestNeedsALiveSession) {
    ServiceClient client = player("p1");
    EXPECT_EQ(report(client, "twinkle", 10).status, 200);
    ServiceClient forged = service->client();
    forged.setToken(std::string(64, 'f'));
    EXPECT_EQ(report(forged, "twinkle", 10).status, 401);
    ServiceClient none = service->client();
    EXPECT_EQ(report(none, "twinkle", 10).status, 401);
    service->advance(31 * 86400);
    ServiceAnswer expired = report(client, "twinkle", 10);
    EXPECT_EQ(expired.status, 401);
    EXPECT_NE(expired.text.find("session expired"), std::string::npos);
}

TEST_P(GameServiceTest, ScoreReportsAnswerExactRanksWithTiesToTheFirst) {
    ServiceClient a = player("a"), b = player("b"), c = player("c");
    struct Step {
        ServiceClient* who;
        int score;
        int rank, lastRank, total;
    };
    const std::vector<Step> steps = {
        {&a, 100, 1, 0, 1},                      // a first report has no place before it
        {&b, 200, 1, 0, 2}, {&a, 50, 2, 2, 2},   // a worse play keeps the best and the place
        {&a, 300, 1, 2, 2}, {&c, 300, 2, 0, 3},  // a tie goes to whoever reached it first
        {&b, 300, 3, 3, 3},                      // c's tie pushed b down before b reached 300 too
        {&b, 301, 1, 3, 3},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        ServiceAnswer answer = report(*steps[i].who, "ode-to-joy", steps[i].score);
        ASSERT_EQ(answer.status, 200) << answer.text;
        EXPECT_EQ(answer.body["scriptData"]["data"]["result"], true);
        nlohmann::json ranks = ranksOf(answer);
        EXPECT_EQ(ranks["rank"], steps[i].rank) << "step " << i;
        EXPECT_EQ(ranks["last_rank"], steps[i].lastRank) << "step " << i;
        EXPECT_EQ(ranks["total_rank"], steps[i].total) << "step " << i;
    }
    // Another song's board is its own.
    EXPECT_EQ(ranksOf(report(c, "jingle-bells", 1))["total_rank"], 1);
    auto best = service->store().best(
        std::stoll(a.authenticate("a", kPassword).body["userId"].get<std::string>()), "ode-to-joy");
    ASSERT_TRUE(best);
    EXPECT_EQ(best->bestScore, 300);
    EXPECT_EQ(service->store().countPlays("ode-to-joy"), 7);
}

TEST_P(GameServiceTest, RanksSurviveARestart) {
    ServiceClient a = player("a"), b = player("b");
    report(a, "s1", 10);
    report(b, "s1", 20);
    ASSERT_TRUE(service->restart());
    ServiceClient again = service->client();
    ASSERT_EQ(again.authenticate("a", kPassword).status, 200);
    nlohmann::json ranks = ranksOf(report(again, "s1", 5));
    EXPECT_EQ(ranks["rank"], 2);
    EXPECT_EQ(ranks["last_rank"], 2);
    EXPECT_EQ(ranks["total_rank"], 2);
}

TEST_P(GameServiceTest, RefusesBadInputAndKeepsServing) {
    ServiceClient client = player("p");
    std::string deep(65, '[');
    deep += std::string(65, ']');
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const std::vector<Case> cases = {
        {"malformed", "{\"requestType\": ", 400},
        {"not an object", "[1,2]", 400},
        {"too deep", "{\"requestType\":\"LogEventRequest\",\"x\":" + deep + "}", 400},
        {"bad UTF-8", "{\"requestType\":\"x\xff\"}", 400},
        {"unknown request", R"({"requestType":"DropTablesRequest"})", 400},
        {"unknown event", R"({"requestType":"LogEventRequest","eventKey":"NOPE"})", 400},
        {"wrong attribute type", R"({"requestType":"LogEventRequest","eventKey":"GPD","p":"1"})",
         400},
        {"no operation", R"({"requestType":"LogEventRequest","eventKey":"UDR","data":{}})", 400},
        {"two operations",
         R"({"requestType":"LogEventRequest","eventKey":"UDR","data":{"log_ads":true,"get_song_data":true,"song_id":"a"}})",
         400},
        {"path-like song id",
         R"({"requestType":"LogEventRequest","eventKey":"UDR","data":{"get_song_data":true,"song_id":"../../etc/passwd"}})",
         400},
        {"SQL in a song id",
         R"({"requestType":"LogEventRequest","eventKey":"UDR","data":{"update_high_score":true,"score":1,"star":1,"song_id":"x'; DROP TABLE bests;--"}})",
         400},
        {"score as text",
         R"({"requestType":"LogEventRequest","eventKey":"UDR","data":{"update_high_score":true,"score":"9","star":1,"song_id":"a"}})",
         400},
        {"stars out of range",
         R"({"requestType":"LogEventRequest","eventKey":"UDR","data":{"update_high_score":true,"score":9,"star":4,"song_id":"a"}})",
         400},
        {"control character in a name",
         R"({"requestType":"LogEventRequest","eventKey":"UDR","data":{"change_user_name":true,"userName":"a\u0007b"}})",
         400},
        {"reserved player key",
         R"({"requestType":"LogEventRequest","eventKey":"UDR","data":{"update_player_data":true,"is_banned":0}})",
         400},
        {"over 1 MB",
         std::string(R"({"requestType":"x","pad":")") + std::string(1024 * 1024, 'a') + "\"}", 413},
    };
    for (const Case& c : cases) {
        ServiceAnswer answer = client.post("/v1/request", c.body);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.text;
        if (answer.status != 413) {
            ASSERT_TRUE(answer.body.is_object()) << c.name;
            EXPECT_TRUE(answer.body["error"]["message"].is_string()) << c.name;
        }
    }
    EXPECT_EQ(service->store().countPlays("a"), 0);
    EXPECT_EQ(report(client, "a", 1).status, 200);
}

TEST_P(GameServiceTest, NamesWithQuotesAndSqlAreStoredAsWritten) {
    const std::string name = "Robert'); DROP TABLE accounts;-- \"ü\"";
    ServiceClient client = player(name);
    ASSERT_EQ(report(client, "s", 5).status, 200);
    ServiceAnswer top = client.request("LeaderboardDataRequest",
                                       {{"leaderboardShortCode", "s"}, {"entryCount", 5}});
    ASSERT_EQ(top.status, 200) << top.text;
    EXPECT_EQ(top.body["data"][0]["userName"], name);
    EXPECT_EQ(service->client().authenticate(name, kPassword).status, 200);
}

TEST_P(GameServiceTest, FailedLoginsAreLimitedPerAccount) {
    ServiceClient client = player("victim");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(client.authenticate("victim", "000").status, 401);
    ServiceAnswer limited = client.authenticate("victim", kPassword);
    EXPECT_EQ(limited.status, 429);
    EXPECT_GT(std::stoi(limited.retryAfter), 0);
    // Another account from the same address is still let in.
    player("other");
    EXPECT_EQ(service->client().authenticate("other", kPassword).status, 200);
}

TEST_P(GameServiceTest, NewSongsAreAnnouncedAfterTheDevicesVersionAndServed) {
    const std::string dir = service->options().dataDir;
    std::ifstream level(std::string(TONKEREL_BUILD_CONTENT_DIR) +
                        "/Level/traditional_twinkle-twinkle-little-star.json");
    ASSERT_TRUE(level) << "the built levels are missing";
    std::ofstream(dir + "/level.json") << level.rdbuf();
    std::ofstream(dir + "/bad.json") << R"({"segments": 3})";
    ASSERT_EQ(operatorCommand([&](auto& c) {
                  return c.songsAdd({dir + "/level.json", "first-new", "First", "Me"});
              }),
              0)
        << commandOutput;
    EXPECT_NE(operatorCommand([&](auto& c) {
                  return c.songsAdd({dir + "/bad.json", "bad-song", "", ""});
              }),
              0);
    // Well formed, but the board would stand still: the game's own limits refuse it here.
    std::ofstream(dir + "/still.json") << R"({"num_note": 1, "speed_offset": -8, "track_1": [
        {"notes": [[{"num": 1, "size_y": 2.7, "notes": [{"note_id": 60}]}]]}]})";
    EXPECT_NE(operatorCommand([&](auto& c) {
                  return c.songsAdd({dir + "/still.json", "still-song", "", ""});
              }),
              0);
    EXPECT_NE(commandOutput.find("speed_offset -8"), std::string::npos) << commandOutput;
    EXPECT_NE(operatorCommand([&](auto& c) {
                  return c.songsAdd({dir + "/level.json", "../up", "", ""});
              }),
              0);
    ASSERT_EQ(operatorCommand([&](auto& c) {
                  return c.songsAdd({dir + "/level.json", "second-new", "", ""});
              }),
              0);

    ServiceClient client = player("p");
    ServiceAnswer login = client.authenticate("p", kPassword);
    EXPECT_EQ(login.body["scriptData"]["player_Data"]["list_song_version"], 3);

    // A new device holds version 1: both songs are new to it.
    nlohmann::json all =
        client.udr("get_list_new_songs", {{"list_song_version", 1}}).body["scriptData"]["data"];
    ASSERT_EQ(all["list_songs"].size(), 2u);
    EXPECT_EQ(all["list_songs"][0]["song_id"], "first-new");
    EXPECT_EQ(all["list_songs"][0]["song_name"], "First");
    nlohmann::json later =
        client.udr("get_list_new_songs", {{"list_song_version", 2}}).body["scriptData"]["data"];
    ASSERT_EQ(later["list_songs"].size(), 1u);
    EXPECT_EQ(later["list_songs"][0]["song_id"], "second-new");

    nlohmann::json song =
        client.udr("get_song_data", {{"song_id", "first-new"}}).body["scriptData"]["data"];
    EXPECT_EQ(song["result"], true);
    EXPECT_TRUE(song["song_data"]["data"].is_object());
    EXPECT_EQ(
        client.udr("get_song_data", {{"song_id", "unknown"}}).body["scriptData"]["data"]["result"],
        false);
}

TEST_P(GameServiceTest, LeaderboardsTopAroundAndTrophies) {
    std::vector<ServiceClient> players;
    for (int i = 0; i < 7; ++i) {
        players.push_back(player('p' + std::to_string(i)));
        report(players.back(), "s", 100 * (i + 1));
    }
    ServiceAnswer top =
        players[0].request("LeaderboardDataRequest",
                           {{"leaderboardShortCode", "s"}, {"entryCount", 3}, {"social", false}});
    ASSERT_EQ(top.status, 200) << top.text;
    ASSERT_EQ(top.body["data"].size(), 3u);
    EXPECT_EQ(top.body["data"][0]["userName"], "p6");
    EXPECT_EQ(top.body["data"][0]["score"], 700);
    EXPECT_EQ(top.body["data"][2]["rank"], 3);
    ServiceAnswer around = players[0].request("AroundMeLeaderboardRequest",
                                              {{"leaderboardShortCode", "s"}, {"entryCount", 3}});
    ASSERT_EQ(around.body["data"].size(), 3u);
    EXPECT_EQ(around.body["data"].back()["userName"], "p0");  // the last place keeps its end
    EXPECT_EQ(players[0]
                  .request("LeaderboardDataRequest",
                           {{"leaderboardShortCode", "s"}, {"entryCount", 1000}})
                  .status,
              400);

    EXPECT_EQ(players[1].event("TLB", {{"trophies", 30}, {"COUNTRY", "FR"}, {"CITY", ""}}).status,
              200);
    EXPECT_EQ(players[2].event("TLB", {{"trophies", 50}, {"COUNTRY", "JP"}, {"CITY", ""}}).status,
              200);
    ServiceAnswer world = players[1].request(
        "LeaderboardDataRequest", {{"leaderboardShortCode", "TLBG"}, {"entryCount", 10}});
    ASSERT_EQ(world.body["data"].size(), 2u);
    EXPECT_EQ(world.body["data"][0]["trophies"], 50);
    ServiceAnswer country = players[1].request(
        "LeaderboardDataRequest", {{"leaderboardShortCode", "TLBBC"}, {"entryCount", 10}});
    ASSERT_EQ(country.body["data"].size(), 1u);
    EXPECT_EQ(country.body["data"][0]["COUNTRY"], "FR");
    nlohmann::json byType =
        players[1].event("LBC", {{"data", {{"leader_board_type", 0}}}}).body["scriptData"]["data"];
    EXPECT_EQ(byType["entries"].size(), 2u);
}

TEST_P(GameServiceTest, OtherEventsAreValidatedAndStored) {
    ServiceClient client = player("p");
    EXPECT_EQ(client.event("analytic", {{"data", {{"screen", "menu"}}}}).status, 200);
    EXPECT_EQ(client.event("GPD", {{"p", 2}}).status, 200);
    EXPECT_EQ(client.request("LogChallengeEventRequest", {{"eventKey", "GPD"}, {"p", 2}}).status,
              400);
    EXPECT_EQ(client
                  .request("LogChallengeEventRequest",
                           {{"eventKey", "GPD"}, {"p", 2}, {"challengeInstanceId", "c1"}})
                  .status,
              200);
    EXPECT_EQ(service->store().countEvents("analytic"), 1);
    EXPECT_EQ(service->store().countEvents("GPD"), 2);
    nlohmann::json ads =
        client.udr("log_ads", {{"log_ads_data", {{{"id", 3}, {"type", "view"}}}}}).body;
    EXPECT_EQ(ads["scriptData"]["data"]["result"], true);
    EXPECT_EQ(client.udr("log_ads", {{"log_ads_data", {{{"id", 3}, {"type", "open"}}}}}).status,
              400);
    EXPECT_EQ(client.udr("one_signal_player_id", {{"user_id", "abc-123"}}).status, 200);
    EXPECT_EQ(client.udr("update_player_data", {{"level", 7}}).status, 200);
    EXPECT_EQ(client.udr("change_user_name", {{"userName", "Pianist"}}).status, 200);
    nlohmann::json data = client.authenticate("p", kPassword).body["scriptData"]["player_Data"];
    EXPECT_EQ(data["level"], 7);
    EXPECT_EQ(data["push_user_id"], "abc-123");
}

TEST_P(GameServiceTest, UploadsTakeOnePictureAndServeItBack) {
    ServiceClient client = player("p");
    ServiceAnswer address = client.request("GetUploadUrlRequest");
    ASSERT_EQ(address.status, 200) << address.text;
    const std::string id = address.body["uploadId"];
    const std::string path = "/v1/upload/" + id;
    EXPECT_EQ(client.post(path, "plain text", "text/plain").status, 415);
    EXPECT_EQ(
        client.post(path, "\x89PNG\r\n\x1a\n" + std::string(3 * 1024 * 1024, 'x'), "image/png")
            .status,
        413);
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(100, 'p');
    ServiceAnswer done = client.post(path, png, "image/png");
    ASSERT_EQ(done.status, 200) << done.text;
    EXPECT_EQ(done.body["uploadId"], id);
    EXPECT_EQ(client.post(path, png, "image/png").status, 404);  // one file per address

    ServiceAnswer uploaded = client.request("GetUploadedRequest", {{"uploadId", id}});
    ASSERT_EQ(uploaded.status, 200);
    const std::string url = uploaded.body["url"];
    ServiceAnswer file = client.get(url.substr(url.find("/v1/")));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.text, png);
    EXPECT_EQ(client.get("/v1/files/" + std::string(32, '0')).status, 404);
}

TEST_P(GameServiceTest, PromotionsComeWithTheLogin) {
    const std::string dir = service->options().dataDir;
    std::ofstream(dir + "/promo.png", std::ios::binary) << "\x89PNG\r\n\x1a\n"
                                                        << std::string(40, 'q');
    ASSERT_EQ(operatorCommand([&](auto& c) {
                  return c.promoAdd(
                      {"Other Game", "Play it", "https://example.org/app", dir + "/promo.png"});
              }),
              0)
        << commandOutput;
    ServiceClient client = player("p");
    nlohmann::json ads =
        client.authenticate("p", kPassword).body["scriptData"]["player_Data"]["list_ads"];
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]["name"], "Other Game");
    EXPECT_TRUE(ads[0]["id"].is_number_integer());
    const std::string picture = ads[0]["img_url"];
    ASSERT_EQ(picture.rfind("http://", 0), 0u) << picture;
    EXPECT_EQ(client.get(picture.substr(picture.find("/v1/"))).status, 200);
    ASSERT_EQ(operatorCommand([&](auto& c) { return c.promoRemove(ads[0]["id"].get<int64_t>()); }),
              0);
    EXPECT_TRUE(
        client.authenticate("p", kPassword).body["scriptData"]["player_Data"]["list_ads"].empty());
}

TEST_P(GameServiceTest, ThePagesShowTheSongsAndEscapeNames) {
    ServiceClient client = player("<b>bold</b>");
    report(client, "moonlight", 1234);
    ServiceAnswer index = client.get("/");
    ASSERT_EQ(index.status, 200);
    EXPECT_NE(index.text.find("/songs/moonlight"), std::string::npos);
    EXPECT_NE(index.text.find("1,234"), std::string::npos);
    ServiceAnswer song = client.get("/songs/moonlight");
    EXPECT_NE(song.text.find("&lt;b&gt;bold&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(song.text.find("<b>bold"), std::string::npos);
    EXPECT_EQ(client.get("/songs/..%2f").status, 404);
    EXPECT_EQ(client.get("/v1/available").body["available"], true);
}

INSTANTIATE_TEST_SUITE_P(Backends, GameServiceTest,
                         ::testing::Values(ServiceBackend::Sqlite, ServiceBackend::PostgresRedis),
                         [](const auto& info) { return testsupport::backendName(info.param); });

}  // namespace
