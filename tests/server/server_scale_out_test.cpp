// Two server processes on one PostgreSQL database and one Redis, as behind a load balancer:
// reports sent to either one answer the same exact ranks, and both show the same boards.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "protocol/request_signature.h"
#include "server/server_settings.h"
#include "tests/server/support/server_process.h"
#include "tests/server/support/service_client.h"
#include "tests/server/support/test_services.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ServerProcess;
using testsupport::ServiceClient;

TEST(ServerScaleOutTest, TwoProcessesOnOneStoreGiveTheSameRanks) {
    const std::string db = testsupport::TestServices::freshPostgresDatabase();
    const std::string redis = testsupport::TestServices::redisUrl();
    ASSERT_FALSE(db.empty());
    ASSERT_FALSE(redis.empty());
    testsupport::TempDir dirA, dirB;
    const auto defaults = std::filesystem::path(TONKEREL_SOURCE_CONTENT_DIR).parent_path() /
                          "server/default_settings.json";
    std::filesystem::copy_file(defaults, dirA / "settings.json");
    std::filesystem::copy_file(defaults, dirB / "settings.json");
    tonkerel::server::ServerSettings settings;
    std::string error;
    ASSERT_TRUE(tonkerel::server::ServerSettings::load(dirA.path(), settings, error)) << error;

    ServerProcess a, b;
    ASSERT_TRUE(a.start({"--data-dir", dirA.path().string(), "--db", db, "--ranks", redis}));
    ASSERT_TRUE(b.start({"--data-dir", dirB.path().string(), "--db", db, "--ranks", redis}));
    auto clientOf = [&](ServerProcess& server) {
        return ServiceClient(server.port(), settings.apiKeys[0].key, settings.apiKeys[0].secret);
    };

    // Players register on one server and report through the other, as a balancer may send them.
    std::vector<std::string> tokens, ids;
    for (int i = 0; i < 6; ++i) {
        ServiceClient client = clientOf(i % 2 ? a : b);
        auto answer = client.registerAccount("scaled-" + std::to_string(i), "486");
        ASSERT_EQ(answer.status, 200) << answer.text;
        tokens.push_back(client.token());
        ids.push_back(answer.body["userId"]);
    }
    std::mt19937 random(5);
    std::map<int, int> bests;  // the model: each player's best
    for (int step = 0; step < 60; ++step) {
        const int who = int(random() % tokens.size());
        const int score = int(random() % 50) * 10;
        ServiceClient client = clientOf(step % 2 ? a : b);
        client.setToken(tokens[size_t(who)]);
        auto answer =
            client.udr("update_high_score", {{"score", score}, {"star", 1}, {"song_id", "shared"}});
        ASSERT_EQ(answer.status, 200) << answer.text;
        bests[who] = std::max(bests.count(who) ? bests[who] : -1, score);
        // The place the model gives: players strictly better count (ties here go by who reached
        // the score first, which the model leaves to the final board check).
        int better = 0;
        for (const auto& [other, best] : bests)
            if (other != who && best > bests[who]) ++better;
        auto ranks = answer.body["scriptData"]["data"]["data"];
        EXPECT_GE(ranks["rank"].get<int>(), better + 1) << "step " << step;
        EXPECT_EQ(ranks["total_rank"], int(bests.size())) << "step " << step;
        // The other server places the player where this one said.
        ServiceClient other = clientOf(step % 2 ? b : a);
        other.setToken(tokens[size_t(who)]);
        auto around = other.request("AroundMeLeaderboardRequest",
                                    {{"leaderboardShortCode", "shared"}, {"entryCount", 3}});
        bool found = false;
        for (const auto& entry : around.body["data"])
            if (entry["userId"] == ids[size_t(who)]) {
                found = true;
                EXPECT_EQ(entry["rank"], ranks["rank"]) << "step " << step;
            }
        EXPECT_TRUE(found) << "step " << step << ": " << around.text;
    }
    ServiceClient readerA = clientOf(a), readerB = clientOf(b);
    readerA.setToken(tokens[0]);
    readerB.setToken(tokens[0]);
    nlohmann::json request = {{"leaderboardShortCode", "shared"}, {"entryCount", 100}};
    auto boardA = readerA.request("LeaderboardDataRequest", request).body["data"];
    auto boardB = readerB.request("LeaderboardDataRequest", request).body["data"];
    EXPECT_EQ(boardA, boardB);
    ASSERT_EQ(boardA.size(), bests.size());
    for (size_t i = 1; i < boardA.size(); ++i)
        EXPECT_GE(boardA[i - 1]["score"].get<int>(), boardA[i]["score"].get<int>());
}

}  // namespace
