// The server killed with SIGKILL in the middle of a load of score reports: every report it
// answered with success is in the store after a restart, and the ranks rebuilt at start are
// the ranks the running server gave.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "server/server_settings.h"
#include "server/store.h"
#include "tests/server/support/server_process.h"
#include "tests/server/support/service_client.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ServerProcess;
using testsupport::ServiceClient;

constexpr int kPlayers = 12;
constexpr const char* kSongs[] = {"kill-a", "kill-b", "kill-c"};

struct Player {
    std::string name;
    std::string token;
};

class ServerKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(
            std::filesystem::path(TONKEREL_SOURCE_CONTENT_DIR).parent_path() /
                "server/default_settings.json",
            dir / "settings.json");
        std::string error;
        ASSERT_TRUE(tonkerel::server::ServerSettings::load(dir.path(), settings, error)) << error;
        ASSERT_TRUE(start());
        for (int i = 0; i < kPlayers; ++i) {
            ServiceClient client = newClient();
            auto answer = client.registerAccount("killed-" + std::to_string(i), "486");
            ASSERT_EQ(answer.status, 200) << answer.text;
            players.push_back({"killed-" + std::to_string(i), client.token()});
        }
    }

    bool start() { return server.start({"--data-dir", dir.path().string()}, port); }

    ServiceClient newClient() {
        ServiceClient client(server.port(), settings.apiKeys[0].key, settings.apiKeys[0].secret);
        port = server.port();
        return client;
    }

    // Score reports from several threads until the server stops answering; every success is
    // noted as the best the store must hold at least.
    void loadUntilKilled(std::chrono::milliseconds killAfter) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                std::mt19937 random(unsigned(t * 7919 + killAfter.count()));
                ServiceClient client = newClient();
                while (!stop) {
                    const Player& player = players[random() % players.size()];
                    const std::string song = kSongs[random() % 3];
                    const int score = int(random() % 100000);
                    client.setToken(player.token);
                    auto answer = client.udr("update_high_score",
                                             {{"score", score}, {"star", 1}, {"song_id", song}});
                    if (answer.status == 0) break;  // the server is gone
                    if (answer.status != 200) continue;
                    std::lock_guard lock(mutex);
                    int& best = acknowledged[{player.name, song}];
                    best = std::max(best, score);
                    ++answered;
                }
            });
        }
        std::this_thread::sleep_for(killAfter);
        server.kill(SIGKILL);
        server.wait();
        stop = true;
        for (auto& thread : threads)
            thread.join();
    }

    // The top of each song as the running server answers it.
    std::map<std::string, nlohmann::json> boards() {
        ServiceClient client = newClient();
        client.setToken(players[0].token);
        std::map<std::string, nlohmann::json> tops;
        for (const char* song : kSongs)
            tops[song] = client
                             .request("LeaderboardDataRequest",
                                      {{"leaderboardShortCode", song}, {"entryCount", 100}})
                             .body["data"];
        return tops;
    }

    testsupport::TempDir dir;
    tonkerel::server::ServerSettings settings;
    ServerProcess server;
    uint16_t port = 0;
    std::vector<Player> players;
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, int> acknowledged;
    int answered = 0;
};

TEST_F(ServerKillTest, NoAcknowledgedReportIsLostAndRanksComeBackTheSame) {
    for (int killAfterMs : {150, 400, 900}) {
        loadUntilKilled(std::chrono::milliseconds(killAfterMs));
        ASSERT_TRUE(start()) << "the server did not come back after a kill at " << killAfterMs
                             << " ms";

        std::string error;
        auto store = tonkerel::server::openStore("", dir.path().string(), error);
        ASSERT_TRUE(store) << error;
        for (const auto& [key, best] : acknowledged) {
            auto account = store->findAccountByName(key.first);
            ASSERT_TRUE(account);
            auto stored = store->best(account->id, key.second);
            ASSERT_TRUE(stored) << key.first << " on " << key.second << " lost every report";
            EXPECT_GE(stored->bestScore, best) << key.first << " on " << key.second;
        }

        // The rebuilt boards are the stored bests in board order...
        auto before = boards();
        std::map<std::string, std::vector<tonkerel::server::BestEntry>> bests;
        store->forEachBest(
            [&](const tonkerel::server::BestEntry& entry) { bests[entry.board].push_back(entry); });
        for (const char* song : kSongs) {
            auto& list = bests[song];
            std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
                return a.score != b.score ? a.score > b.score : a.order < b.order;
            });
            ASSERT_EQ(before[song].size(), list.size()) << song;
            for (size_t i = 0; i < list.size(); ++i) {
                EXPECT_EQ(before[song][i]["userId"], std::to_string(list[i].accountId))
                    << song << " place " << i + 1;
                EXPECT_EQ(before[song][i]["score"], list[i].score) << song << " place " << i + 1;
            }
        }
        // ...and a kill with no load going on gives them back unchanged.
        server.kill(SIGKILL);
        server.wait();
        ASSERT_TRUE(start());
        EXPECT_EQ(boards(), before) << "ranks after a restart differ";
    }
    EXPECT_GT(answered, 100) << "the load barely ran";
}

}  // namespace
