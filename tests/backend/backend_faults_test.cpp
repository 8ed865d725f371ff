// What the client does with a service that misbehaves: slow, refusing, cut off, huge or
// malformed answers, and answers whose fields are missing, of the wrong kind or absurd. Each
// is answered once with the error flag, or dropped as if it had not come; nothing is retried
// and no frame waits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/backend_manager.h"
#include "backend/player_requests.h"
#include "backend/score_requests.h"
#include "backend/service_client.h"
#include "backend/song_requests.h"
#include "engine/core/log.h"
#include "progress/file_manager.h"
#include "progress/game_data_manager.h"
#include "tests/backend/backend_fixture.h"
#include "tests/backend/fake_service.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using testsupport::BackendFixture;
using testsupport::FakeService;

void unavailable(httplib::Response& response) {
    response.status = 503;
    response.set_content(R"({"error": {"message": "down"}})", "application/json");
}

class BackendFaultsTest : public ::testing::Test {
protected:
    tonkerel::BackendManager& logIn() { return fixture.startLoggedIn(service.url()); }
    // The score report's answer: "none" when the callback never ran, "error" for null.
    std::string reportOutcome(tonkerel::BackendManager& manager, double seconds = 1.0) {
        std::string outcome = "none";
        manager.sendHighScore("song_1", 10, 1, [&](const nlohmann::json* data) {
            outcome = data ? data->dump() : "error";
        });
        // An answer is handed over in the frame it leaves the client's requests.
        fixture.runUntil([&] { return outcome != "none" || manager.client().inFlight() == 0; },
                         seconds);
        return outcome;
    }

    FakeService service;
    BackendFixture fixture;
};

TEST_F(BackendFaultsTest, AvailabilityIsAskedOneAtATimeAndEverLessOftenWhileTheServiceIsDown) {
    service.onAvailable(unavailable);
    tonkerel::BackendManager& manager = fixture.start(service.url());
    // 10 s of frames: asked at once, then 2 s and 4 s after each answer.
    for (int frame = 0; frame < 600; ++frame) {
        fixture.test.frame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    fixture.runFor(0.05);
    EXPECT_EQ(service.availabilityChecks(), 3);
    EXPECT_FALSE(manager.client().available());
    EXPECT_FALSE(manager.loginStarted);

    // A slow answer is waited for, never asked again meanwhile.
    service.onAvailable([](httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        response.set_content(R"({"available": true})", "application/json");
    });
    fixture.runUntil([&] { return service.availabilityChecks() == 4; }, 20.0);
    for (int frame = 0; frame < 200; ++frame)
        fixture.test.frame();
    EXPECT_EQ(service.availabilityChecks(), 4);
    ASSERT_TRUE(fixture.logIn());
    // Once available it is asked again only a minute later.
    for (int frame = 0; frame < 600; ++frame)
        fixture.test.frame();
    EXPECT_EQ(service.availabilityChecks(), 4);
    EXPECT_TRUE(manager.client().available());

    // A server that no longer speaks our protocol is not available.
    service.onAvailable([](httplib::Response& response) {
        response.set_content(R"({"available": true, "protocol": 3, "oldestProtocol": 2})",
                             "application/json");
    });
    for (int frame = 0; frame < 60 * 61; ++frame)
        fixture.test.frame();
    fixture.runUntil([&] { return !manager.client().available(); });
    EXPECT_FALSE(manager.client().available());
}

TEST_F(BackendFaultsTest, WithNoServiceTheGamePlaysOnAndEveryRequestFailsOnce) {
    tonkerel::BackendManager& manager = fixture.start("http://127.0.0.1:9");
    int scores = 0;
    int songs = 0;
    manager.sendHighScore("song_1", 10, 1, [&](const nlohmann::json* data) {
        ++scores;
        EXPECT_EQ(data, nullptr);
    });
    manager.RQGetNewSongData("song_1", [&](bool ok) {
        ++songs;
        EXPECT_FALSE(ok);
    });
    bool signedIn = true;
    manager.signIn([&](bool ok) { signedIn = ok; });
    double slowest = 0.0;
    for (int frame = 0; frame < 300; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        fixture.test.frame();
        slowest = std::max(
            slowest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    EXPECT_EQ(scores, 1);
    EXPECT_EQ(songs, 1);
    EXPECT_FALSE(signedIn);
    EXPECT_FALSE(manager.loginStarted);
    EXPECT_LT(slowest, 0.1) << "a frame waited on the network";
}

TEST_F(BackendFaultsTest, ASlowAnswerTimesOutWithoutHoldingAnyFrame) {
    tonkerel::BackendManager& manager = logIn();
    manager.client().setTimeoutCap(300);
    service.on("update_high_score", [](const nlohmann::json&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        response.set_content("{}", "application/json");
    });
    LogCapture log;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(reportOutcome(manager, 5.0), "error");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 1.5);
    EXPECT_TRUE(log.contains("Error sendUserRequest"));
    EXPECT_TRUE(log.contains("timed out") || log.contains("Timeout")) << "the reason is in the log";
    EXPECT_EQ(service.rawRequests("update_high_score").size(), 1u) << "never sent again";
}

TEST_F(BackendFaultsTest, RefusedCutHugeAndMalformedAnswersComeBackAsErrors) {
    tonkerel::BackendManager& manager = logIn();
    struct Case {
        const char* name;
        FakeService::Answer answer;
    };
    const Case cases[] = {
        {"server error",
         [](const nlohmann::json&, httplib::Response& response) {
             response.status = 500;
             response.set_content(R"({"error": {"message": "broken"}})", "application/json");
         }},
        {"too many requests",
         [](const nlohmann::json&, httplib::Response& response) {
             response.status = 429;
             response.set_header("Retry-After", "60");
             response.set_content(R"({"error": {"message": "slow down"}})", "application/json");
         }},
        {"cut off",
         [](const nlohmann::json&, httplib::Response& response) {
             response.set_content_provider(100000, "application/json",
                                           [](size_t offset, size_t, httplib::DataSink& sink) {
                                               if (offset > 0) return false;
                                               sink.write(R"({"scriptData": {)", 16);
                                               return true;
                                           });
         }},
        {"huge",
         [](const nlohmann::json&, httplib::Response& response) {
             response.set_content(std::string(tonkerel::ServiceClient::kMaxAnswerBytes + 1, ' '),
                                  "application/json");
         }},
        {"not JSON", FakeService::json("<html>hello</html>")},
        {"not an object", FakeService::json("[1, 2]")},
        {"script data not an object", FakeService::json(R"({"scriptData": 5})")},
    };
    for (const Case& c : cases) {
        service.on("update_high_score", c.answer);
        LogCapture log;
        EXPECT_EQ(reportOutcome(manager, 5.0), "error") << c.name;
        EXPECT_TRUE(log.contains("Error sendUserRequest")) << c.name;
    }
    EXPECT_EQ(service.rawRequests("update_high_score").size(), std::size(cases))
        << "each sent once";
    EXPECT_EQ(manager.client().inFlight(), 0u);
}

TEST_F(BackendFaultsTest, ALoginRefusedTwiceEndsTheLoginWithTheServicesWords) {
    const auto refuse = [](const nlohmann::json&, httplib::Response& response) {
        response.status = 429;
        response.set_content(R"({"error": {"message": "too many failed logins"}})",
                             "application/json");
    };
    service.on("AuthenticationRequest", refuse);
    service.on("RegistrationRequest", refuse);
    LogCapture log;
    tonkerel::BackendManager& manager = fixture.start(service.url());
    ASSERT_TRUE(fixture.runUntil([&] { return log.contains("GSM| Registration Fail....."); }));
    EXPECT_TRUE(log.contains(
        LogLevel::Warning,
        "GSM| Error Authenticating User \n{\"error\":{\"message\":\"too many failed logins\"}}"));
    const std::vector<nlohmann::json> registrations = service.requests("RegistrationRequest");
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0]["displayName"], BackendFixture::kDevice);
    EXPECT_EQ(registrations[0]["userName"], BackendFixture::kDevice);
    EXPECT_EQ(registrations[0]["password"], "486");
    fixture.runFor(0.2);
    EXPECT_EQ(service.requests("AuthenticationRequest").size(), 1u);
    EXPECT_FALSE(manager.isLoggedIn);
}

TEST_F(BackendFaultsTest, ALoginAnswerWithoutPlayerDataGivesPlayerDataWithOnlyTheAccountId) {
    service.on("AuthenticationRequest", FakeService::login(nlohmann::json::object()));
    tonkerel::BackendManager& manager = logIn();
    EXPECT_EQ(manager.playerData, (nlohmann::json{{"playerID", "7"}}));
    EXPECT_EQ(manager.playerID, "7");
    EXPECT_EQ(manager.gameConfig, nlohmann::json::object())
        << "a missing config keeps the saved one";
}

// Each answer is missing a field, has one of the wrong kind or holds an absurd value: the
// client drops it and logs why; what depends on it stays as it was.
TEST_F(BackendFaultsTest, UnsoundLoginAnswersAreDropped) {
    const std::pair<const char*, std::string> cases[] = {
        {"no token", R"({"userId": "7", "scriptData": {}})"},
        {"short token", R"({"userId": "7", "authToken": "abc", "scriptData": {}})"},
        {"number for a user id",
         std::string(R"({"userId": 7, "authToken": ")") + FakeService::kToken + R"("})"},
        {"banned as text", std::string(R"({"userId": "7", "authToken": ")") + FakeService::kToken +
                               R"(", "scriptData": {"player_Data": {"is_banned": "yes"}}})"},
        {"negative version", std::string(R"({"userId": "7", "authToken": ")") +
                                 FakeService::kToken +
                                 R"(", "scriptData": {"player_Data": {"list_song_version": -4}}})"},
        {"config not an object", std::string(R"({"userId": "7", "authToken": ")") +
                                     FakeService::kToken + R"(", "scriptData": {"config": [1]}})"},
    };
    for (const auto& [name, answer] : cases) {
        service.on("AuthenticationRequest", FakeService::json(answer));
        LogCapture log;
        tonkerel::BackendManager& manager = fixture.start(service.url());
        ASSERT_TRUE(fixture.runUntil([&] { return log.contains("the login answer is ignored"); }))
            << name;
        bool signedIn = true;
        manager.signIn([&](bool ok) { signedIn = ok; });
        EXPECT_FALSE(signedIn) << name;
        EXPECT_FALSE(manager.isLoggedIn) << name;
        EXPECT_FALSE(manager.client().hasSession()) << name;
        EXPECT_FALSE(fixture.hub->isBanned()) << name;
    }
}

TEST_F(BackendFaultsTest, UnsoundRankAnswersNeverReachTheResultScreen) {
    tonkerel::BackendManager& manager = logIn();
    const nlohmann::json cases[] = {
        {{"result", true}, {"data", {{"rank", 3}, {"last_rank", 0}, {"total_rank", 2}}}},
        {{"result", true}, {"data", {{"rank", "1"}, {"last_rank", 0}, {"total_rank", 2}}}},
        {{"result", true}, {"data", {{"rank", 1}, {"last_rank", 0}}}},
        {{"result", true}, {"data", {{"rank", 0}, {"last_rank", 0}, {"total_rank", 2}}}},
        {{"result", true}, {"data", {{"rank", 1}, {"last_rank", -1}, {"total_rank", 2}}}},
        {{"result", true}, {"data", {{"rank", 1}, {"last_rank", 0}, {"total_rank", 1e30}}}},
        {{"result", true}},
    };
    for (const nlohmann::json& data : cases) {
        service.on("update_high_score", FakeService::data(data));
        LogCapture log;
        EXPECT_EQ(reportOutcome(manager), "none") << data.dump();
        EXPECT_TRUE(log.contains(LogLevel::Warning, "the rank answer is ignored")) << data.dump();
    }
    service.on("update_high_score",
               FakeService::data({{"result", true},
                                  {"data", {{"rank", 2}, {"last_rank", 0}, {"total_rank", 2}}}}));
    EXPECT_NE(reportOutcome(manager), "none");
    // The request carried its flag first and "ignore_bonus" true last, as sent on the wire.
    const std::string sent = service.rawRequests("update_high_score").back();
    EXPECT_NE(
        sent.find(R"("data":{"update_high_score":true,"score":10,"star":1,"song_id":"song_1",)"),
        std::string::npos)
        << sent;
    EXPECT_NE(sent.find(R"("ignore_bonus":true}})"), std::string::npos) << sent;
}

TEST_F(BackendFaultsTest, TheNewSongCheckStoresOnlySoundListsAndRaisesTheVersion) {
    service.on("AuthenticationRequest",
               FakeService::login({{"player_Data", {{"list_song_version", 5}}}}));
    struct Case {
        const char* name;
        nlohmann::json data;
        std::vector<std::string> newSongs;
        int version;
    };
    const Case cases[] = {
        {"an id that is not a song id",
         {{"result", true}, {"list_songs", {{{"song_id", "../../etc"}}}}},
         {"old"},
         1},
        {"a song without an id",
         {{"result", true}, {"list_songs", {{{"song_name", "x"}}}}},
         {"old"},
         1},
        {"songs not a list", {{"result", true}, {"list_songs", "x"}}, {"old"}, 1},
        {"result false", {{"result", false}}, {"old"}, 1},
        {"no result", {{"list_songs", nlohmann::json::array()}}, {"old"}, 1},
        {"an empty list", {{"result", true}, {"list_songs", nlohmann::json::array()}}, {}, 5},
    };
    for (const Case& c : cases) {
        fixture.hub->setListSongVersion(1);
        fixture.hub->setListNewSong("old");
        service.on("get_list_new_songs", FakeService::data(c.data));
        const std::size_t asked = service.requests("get_list_new_songs").size();
        tonkerel::BackendManager& manager = logIn();
        ASSERT_TRUE(fixture.runUntil([&] {
            return service.requests("get_list_new_songs").size() == asked + 1 &&
                   manager.client().inFlight() == 0;
        })) << c.name;
        fixture.runFor(0.05);
        EXPECT_EQ(service.requests("get_list_new_songs").back()["data"]["list_song_version"], 1)
            << "the device asks from its own version";
        EXPECT_EQ(fixture.hub->getListNewSongs(), c.newSongs) << c.name;
        EXPECT_EQ(fixture.hub->getListSongVersion(), c.version) << c.name;
    }
}

TEST_F(BackendFaultsTest, ASongLevelIsWrittenOnlyWhenTheAnswerSaysSoAndTheLevelPlays) {
    tonkerel::BackendManager& manager = logIn();
    const nlohmann::json level = nlohmann::json::parse(BackendFixture::level());
    struct Case {
        const char* name;
        nlohmann::json data;
        bool ok;
    };
    const Case cases[] = {
        {"no result", {{"song_data", {{"data", level}}}}, false},
        {"result false", {{"result", false}, {"song_data", {{"data", level}}}}, false},
        {"result as text", {{"result", "true"}, {"song_data", {{"data", level}}}}, false},
        {"no song data", {{"result", true}}, false},
        {"level not an object", {{"result", true}, {"song_data", {{"data", "level"}}}}, false},
        {"a level with a note outside the keyboard",
         {{"result", true},
          {"song_data",
           {{"data",
             nlohmann::json::parse(BackendFixture::level())
                 .patch(nlohmann::json::parse(
                     R"([{"op": "replace", "path": "/track_1/0/notes/0/0/notes/0/note_id", "value": 300}])"))}}}},
         false},
        {"a playable level", {{"result", true}, {"song_data", {{"data", level}}}}, true},
    };
    for (const Case& c : cases) {
        service.on("get_song_data", FakeService::data(c.data));
        std::optional<bool> fetched;
        manager.RQGetNewSongData("fetched_song", [&](bool ok) { fetched = ok; });
        ASSERT_TRUE(fixture.runUntil([&] { return fetched.has_value(); })) << c.name;
        EXPECT_EQ(*fetched, c.ok) << c.name;
        EXPECT_EQ(tonkerel::FileManager::isFileExist("/fetched_song.json"), c.ok) << c.name;
    }
    std::optional<bool> refused;
    manager.RQGetNewSongData("../outside", [&](bool ok) { refused = ok; });
    EXPECT_EQ(refused, false) << "an id that is no file name is never asked for";
}

TEST_F(BackendFaultsTest, UnsoundResultsAndBoardsAreDropped) {
    tonkerel::BackendManager& manager = logIn();
    service.on("log_ads", FakeService::data(nlohmann::json::object()));
    service.on("change_user_name", FakeService::data({{"result", 1}}));
    service.on("LeaderboardDataRequest",
               FakeService::json(R"({"data": [{"userId": "7", "rank": 0, "score": 5}]})"));
    service.on("AroundMeLeaderboardRequest",
               FakeService::json(R"({"data": [{"rank": 1, "score": 5}]})"));
    service.on("LBC", FakeService::data(
                          {{"entries", {{{"userId", "7"}, {"rank", 1}, {"trophies", -5}}}}}));
    int answers = 0;
    manager.player().RQLogListAds(nlohmann::ordered_json::array({{{"id", 1}, {"type", "view"}}}),
                                  [&](bool) { ++answers; });
    manager.player().RQChangeUserName("name", [&](bool) { ++answers; });
    manager.leaderboardTop("song_1", 10, [&](const auto*) { ++answers; });
    manager.leaderboardAroundMe("song_1", 10, [&](const auto*) { ++answers; });
    manager.scores().getLeaderBoard(0, [&](const nlohmann::json&) { ++answers; });
    LogCapture log;
    fixture.runUntil([&] { return manager.client().inFlight() == 0; });
    fixture.runFor(0.05);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(log.count("is ignored"), 5u);
}

}  // namespace
