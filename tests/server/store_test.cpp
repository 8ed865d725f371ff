// The store's promises, held by both stores: each test runs on SQLite in a fresh folder and on
// PostgreSQL in a fresh database of the test cluster.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "server/postgres_store.h"
#include "server/sqlite_store.h"
#include "tests/server/support/test_services.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tonkerel::server;
using testsupport::TestServices;

enum class Kind { Sqlite, Postgres };

class StoreTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Postgres) {
            location_ = TestServices::freshPostgresDatabase();
            ASSERT_FALSE(location_.empty());
        } else {
            location_ = (dir_ / "store.sqlite").string();
        }
        store_ = openAnother();
        ASSERT_TRUE(store_);
    }

    // A second store object on the same database, as another server process would open it.
    std::unique_ptr<Store> openAnother() const {
        std::unique_ptr<Store> store;
        if (GetParam() == Kind::Postgres) {
            store = std::make_unique<PostgresStore>(location_);
        } else {
            store = std::make_unique<SqliteStore>(location_);
        }
        return store->open() ? std::move(store) : nullptr;
    }

    // Runs SQL on the database behind the store's back, to break it on purpose.
    void execBehindTheStore(const std::string& sqliteSql, const std::string& postgresSql) const {
        if (GetParam() == Kind::Postgres) {
            pqxx::connection connection(location_);
            pqxx::nontransaction txn(connection);
            txn.exec(postgresSql);
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(location_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sqliteSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    int64_t account(const std::string& name) {
        std::optional<int64_t> id = store_->createAccount(name, "Display " + name, "hash-" + name);
        EXPECT_TRUE(id) << name;
        return id.value_or(0);
    }

    std::vector<ScoreOutcome> record(std::vector<ScoreReport> reports) {
        std::vector<ScoreOutcome> outcomes;
        store_->recordScores(reports, outcomes);
        EXPECT_EQ(outcomes.size(), reports.size());
        return outcomes;
    }

    std::map<std::pair<std::string, int64_t>, BestEntry> allBests() {
        std::map<std::pair<std::string, int64_t>, BestEntry> bests;
        store_->forEachBest([&](const BestEntry& entry) {
            EXPECT_TRUE(bests.emplace(std::pair(entry.board, entry.accountId), entry).second)
                << "twice: " << entry.board << " " << entry.accountId;
        });
        return bests;
    }

    testsupport::TempDir dir_;
    std::string location_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, AccountsKeepTheirNamesVerbatimAndUnique) {
    const std::vector<std::string> names = {
        "plain",
        "Plain",  // user names compare exactly: another account
        "O'Brien\"; DROP TABLE accounts; --",
        "tab\there, new\nline, bell\a, escape\x1b, delete\x7f",
        "\xc3\xbcn\xc3\xaf\xc3\xa7\xc3\xb8\x64\xc3\xa9 \xe2\x98\x83",
        "%_\\ like wildcards",
    };
    std::vector<int64_t> ids;
    for (const std::string& name : names)
        ids.push_back(account(name));
    for (size_t i = 0; i < names.size(); ++i) {
        std::optional<Account> byName = store_->findAccountByName(names[i]);
        ASSERT_TRUE(byName) << names[i];
        EXPECT_EQ(byName->id, ids[i]);
        EXPECT_EQ(byName->userName, names[i]);
        EXPECT_EQ(byName->displayName, "Display " + names[i]);
        EXPECT_EQ(byName->passwordHash, "hash-" + names[i]);
        EXPECT_FALSE(byName->banned);
        std::optional<Account> byId = store_->findAccount(ids[i]);
        ASSERT_TRUE(byId);
        EXPECT_EQ(byId->userName, names[i]);
        EXPECT_FALSE(store_->createAccount(names[i], "someone else", "x")) << names[i];
    }
    EXPECT_EQ(store_->countAccounts(), static_cast<int64_t>(names.size()));
    EXPECT_FALSE(store_->findAccountByName("plai"));
    EXPECT_FALSE(store_->findAccountByName("%"));

    // A NUL byte is either kept as it is or refused: never cut short into another name.
    std::optional<int64_t> nul = store_->createAccount(std::string("plain\0x", 7), "n", "h");
    if (nul) {
        EXPECT_EQ(store_->findAccount(*nul)->userName, std::string("plain\0x", 7));
        EXPECT_EQ(store_->findAccountByName("plain")->id, ids[0]);
    }

    EXPECT_TRUE(store_->setBanned(ids[1], true));
    EXPECT_TRUE(store_->findAccount(ids[1])->banned);
    EXPECT_TRUE(store_->setBanned(ids[1], false));
    EXPECT_FALSE(store_->findAccount(ids[1])->banned);
    EXPECT_TRUE(store_->setDisplayName(ids[2], "New name; with 'quotes'"));
    EXPECT_EQ(store_->findAccount(ids[2])->displayName, "New name; with 'quotes'");
    EXPECT_FALSE(store_->setBanned(999999, true));
    EXPECT_FALSE(store_->setDisplayName(999999, "nobody"));
    EXPECT_FALSE(store_->findAccount(999999));

    // In the order asked, unknown ids left out.
    const std::vector<int64_t> asked = {ids[3], 999999, ids[0]};
    const std::vector<PlayerRow> rows = store_->players(asked);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].accountId, ids[3]);
    EXPECT_EQ(rows[0].userName, names[3]);
    EXPECT_EQ(rows[1].accountId, ids[0]);
    EXPECT_EQ(rows[1].displayName, "Display plain");
}

TEST_P(StoreTest, SessionsAreFoundByTheirHashUntilTheyExpire) {
    const int64_t player = account("player");
    // A raw digest: every byte value, NUL included.
    std::string digest;
    for (int i = 0; i < 32; ++i)
        digest += static_cast<char>(i * 8);
    ASSERT_TRUE(store_->createSession(digest, player, 1000));
    ASSERT_TRUE(store_->createSession("other-token-hash", player, 5000));
    EXPECT_EQ(store_->findSession(digest, 999), player);
    EXPECT_FALSE(store_->findSession(digest, 1000));
    EXPECT_FALSE(store_->findSession(digest, 4000));
    EXPECT_EQ(store_->findSession("other-token-hash", 4000), player);
    EXPECT_FALSE(store_->findSession(digest.substr(0, 31), 0));
    EXPECT_FALSE(store_->findSession("unknown", 0));
    {
        engine::LogCapture capture;
        EXPECT_FALSE(store_->createSession("for-nobody", 999999, 5000));
        EXPECT_FALSE(store_->createSession(digest, player, 9000)) << "a hash is one session";
        EXPECT_EQ(capture.count("creating a session"), 2u);
    }
    EXPECT_FALSE(store_->findSession(digest, 4000));
}

TEST_P(StoreTest, ABestRisesOnlyWhenBeatenAndEveryPlayIsKept) {
    const int64_t player = account("player");
    struct Step {
        int64_t score;
        int star;
        bool improved, first;
        int64_t bestScore;
        int bestStar;
    };
    // One report per batch: the best, its stars, and whether the order moved.
    const std::vector<Step> steps = {
        {500, 1, true, true, 500, 1},    // the first play is always the best
        {400, 3, false, false, 500, 3},  // worse, but the most stars ever seen
        {500, 0, false, false, 500, 3},  // a tie does not beat the best
        {501, 2, true, false, 501, 3},   // beaten by one
        {0, 0, false, false, 501, 3},
    };
    int64_t lastOrder = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.score);
        const ScoreOutcome outcome = record({{player, "song-a", step.score, step.star}}).at(0);
        EXPECT_TRUE(outcome.stored);
        EXPECT_EQ(outcome.improved, step.improved);
        EXPECT_EQ(outcome.first, step.first);
        EXPECT_EQ(outcome.bestScore, step.bestScore);
        EXPECT_EQ(outcome.bestStar, step.bestStar);
        if (step.improved) {
            EXPECT_GT(outcome.order, lastOrder);
        } else {
            EXPECT_EQ(outcome.order, lastOrder) << "the order is when the best was reached";
        }
        lastOrder = outcome.order;
        const std::optional<ScoreOutcome> best = store_->best(player, "song-a");
        ASSERT_TRUE(best);
        EXPECT_EQ(best->bestScore, step.bestScore);
        EXPECT_EQ(best->bestStar, step.bestStar);
        EXPECT_EQ(best->order, outcome.order);
    }
    EXPECT_EQ(store_->countPlays("song-a"), static_cast<int64_t>(steps.size()));
    EXPECT_EQ(store_->countPlays("song-b"), 0);
    EXPECT_FALSE(store_->best(player, "song-b"));
}

TEST_P(StoreTest, TiesRankByWhoReachedTheScoreFirst) {
    const int64_t early = account("early"), late = account("late");
    const int64_t earlyOrder = record({{early, "song", 700, 2}}).at(0).order;
    const int64_t lateOrder = record({{late, "song", 700, 2}}).at(0).order;
    EXPECT_LT(earlyOrder, lateOrder);
    // Playing the same score again keeps the earlier place.
    EXPECT_EQ(record({{early, "song", 700, 3}}).at(0).order, earlyOrder);
    const auto bests = allBests();
    EXPECT_EQ(bests.at({"song", early}).order, earlyOrder);
    EXPECT_EQ(bests.at({"song", late}).order, lateOrder);
}

TEST_P(StoreTest, ABatchMixesSongsAndPlayersAndSeesItsOwnEarlierReports) {
    const int64_t p1 = account("p1"), p2 = account("p2");
    const std::vector<ScoreOutcome> first = record({
        {p1, "s1", 100, 1},
        {p2, "s1", 200, 2},
        {p1, "s2", 50, 0},
        {p1, "s1", 150, 1},      // beats the report two lines up
        {p1, "s1", 120, 3},      // beats nothing, but raises the stars
        {999999, "s1", 900, 3},  // unknown account: not kept, the rest is
    });
    ASSERT_EQ(first.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(first[i].stored) << i;
    EXPECT_FALSE(first[5].stored);
    EXPECT_TRUE(first[0].first && first[0].improved);
    EXPECT_TRUE(first[1].first && first[1].improved);
    EXPECT_TRUE(first[2].first && first[2].improved);
    EXPECT_TRUE(!first[3].first && first[3].improved);
    EXPECT_EQ(first[3].bestScore, 150);
    EXPECT_TRUE(!first[4].first && !first[4].improved);
    EXPECT_EQ(first[4].bestScore, 150);
    EXPECT_EQ(first[4].bestStar, 3);
    EXPECT_EQ(first[4].order, first[3].order);
    // Orders grow in the order of the reports that reached them.
    EXPECT_LT(first[0].order, first[1].order);
    EXPECT_LT(first[1].order, first[2].order);
    EXPECT_LT(first[2].order, first[3].order);

    const std::vector<ScoreOutcome> second = record({{p1, "s1", 140, 0}, {p2, "s1", 300, 1}});
    EXPECT_FALSE(second[0].improved);
    EXPECT_EQ(second[0].bestScore, 150);
    EXPECT_TRUE(second[1].improved);
    EXPECT_FALSE(second[1].first);
    EXPECT_GT(second[1].order, first[3].order);

    EXPECT_EQ(store_->countPlays("s1"), 6);
    EXPECT_EQ(store_->countPlays("s2"), 1);
    const auto bests = allBests();
    ASSERT_EQ(bests.size(), 3u);
    EXPECT_EQ(bests.at({"s1", p1}).score, 150);
    EXPECT_EQ(bests.at({"s1", p1}).order, first[3].order);
    EXPECT_EQ(bests.at({"s1", p2}).score, 300);
    EXPECT_EQ(bests.at({"s2", p1}).score, 50);
    const std::vector<std::pair<std::string, int64_t>> scored = {{"s1", 2}, {"s2", 1}};
    EXPECT_EQ(store_->scoredSongs(), scored);
}

TEST_P(StoreTest, AFailedBatchKeepsNothing) {
    const int64_t player = account("player");
    record({{player, "kept", 10, 1}});
    // A play of "poison" makes the database refuse the whole statement.
    execBehindTheStore(
        "CREATE TRIGGER poison BEFORE INSERT ON plays WHEN NEW.song_id = 'poison' "
        "BEGIN SELECT RAISE(ABORT, 'poisoned'); END",
        "CREATE FUNCTION poison() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.song_id = 'poison' THEN RAISE EXCEPTION 'poisoned'; END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER poison BEFORE INSERT ON plays FOR EACH ROW EXECUTE FUNCTION poison()");
    std::vector<ScoreOutcome> outcomes;
    {
        engine::LogCapture capture;
        outcomes =
            record({{player, "kept", 99, 3}, {player, "fresh", 5, 0}, {player, "poison", 1, 0}});
        EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "recording scores"));
    }
    for (const ScoreOutcome& outcome : outcomes)
        EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(store_->best(player, "kept")->bestScore, 10);
    EXPECT_FALSE(store_->best(player, "fresh"));
    EXPECT_EQ(store_->countPlays("kept"), 1);
    EXPECT_EQ(store_->countPlays("fresh"), 0);
    // The orders the failed batch would have used are not lost to the next one.
    const ScoreOutcome next = record({{player, "kept", 20, 1}}).at(0);
    EXPECT_TRUE(next.stored && next.improved);
}

TEST_P(StoreTest, TrophiesKeepTheHighestCountAndAreNoSong) {
    const int64_t player = account("player"), other = account("other");
    const ScoreOutcome set = store_->setTrophies(player, "TLBG", 30);
    EXPECT_TRUE(set.stored && set.first && set.improved);
    EXPECT_EQ(set.bestScore, 30);
    const ScoreOutcome same = store_->setTrophies(player, "TLBG", 30);
    EXPECT_TRUE(same.stored && !same.first && !same.improved);
    EXPECT_EQ(same.order, set.order);
    const ScoreOutcome down = store_->setTrophies(player, "TLBG", 12);
    EXPECT_TRUE(down.stored && !down.improved);
    EXPECT_EQ(down.bestScore, 30);
    EXPECT_EQ(down.order, set.order) << "a lower count changes nothing";
    const ScoreOutcome up = store_->setTrophies(player, "TLBG", 44);
    EXPECT_TRUE(up.stored && up.improved);
    EXPECT_GT(up.order, set.order) << "a higher count is reached anew";
    const ScoreOutcome country = store_->setTrophies(other, "TLBBC:FR", 7);
    EXPECT_TRUE(country.stored && country.first);
    EXPECT_GT(country.order, up.order);

    const auto bests = allBests();
    EXPECT_EQ(bests.at({"TLBG", player}).score, 44);
    EXPECT_EQ(bests.at({"TLBBC:FR", other}).score, 7);
    EXPECT_TRUE(store_->scoredSongs().empty());
    engine::LogCapture capture;
    EXPECT_FALSE(store_->setTrophies(999999, "TLBG", 1).stored);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "setting trophies"));
}

TEST_P(StoreTest, EachAddedSongRaisesTheListVersion) {
    // A device starts out holding version 1, so the empty list is version 1 and the first song
    // added is new to every device.
    EXPECT_EQ(store_->songListVersion(), 1);
    EXPECT_TRUE(store_->songs().empty());
    const int64_t one = store_->addSong({"song-one", "One", "Singer 'A'", 0}, R"({"v":1})");
    const int64_t two = store_->addSong({"song-two", "Two", "Singer B", 0}, R"({"v":2})");
    EXPECT_EQ(one, 2);
    EXPECT_GT(two, one);
    EXPECT_EQ(store_->songListVersion(), two);
    ASSERT_EQ(store_->songsAfter(one).size(), 1u);
    EXPECT_EQ(store_->songsAfter(one)[0].id, "song-two");
    EXPECT_EQ(store_->songsAfter(one)[0].version, two);

    // Added again: its level is replaced and it moves to the new version.
    const int64_t again = store_->addSong({"song-one", "One (new)", "Singer A", 0}, R"({"v":3})");
    EXPECT_GT(again, two);
    EXPECT_EQ(store_->songListVersion(), again);
    EXPECT_EQ(store_->songLevel("song-one"), R"({"v":3})");
    const std::vector<SongRecord> after = store_->songsAfter(two);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].title, "One (new)");
    const std::vector<SongRecord> all = store_->songs();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, "song-two");
    EXPECT_EQ(all[1].id, "song-one");
    EXPECT_EQ(all[0].singer, "Singer B");
    EXPECT_FALSE(store_->songLevel("no-such-song"));
}

TEST_P(StoreTest, ConfigurationAndPromotionsAreKeptAsGiven) {
    EXPECT_EQ(store_->config(), "");
    EXPECT_TRUE(store_->setConfig(R"({"a": 1})"));
    EXPECT_TRUE(store_->setConfig(R"({"b": "two; 'three'"})"));
    EXPECT_EQ(store_->config(), R"({"b": "two; 'three'"})");

    EXPECT_TRUE(store_->promos().empty());
    const int64_t first = store_->addPromo(R"({"name":"first"})");
    const int64_t second = store_->addPromo(R"({"name":"second"})");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_TRUE(store_->removePromo(first));
    EXPECT_FALSE(store_->removePromo(first));
    const int64_t third = store_->addPromo(R"({"name":"third"})");
    EXPECT_GT(third, second) << "an id is never handed out twice";
    const std::vector<PromoRecord> promos = store_->promos();
    ASSERT_EQ(promos.size(), 2u);
    EXPECT_EQ(promos[0].id, second);
    EXPECT_EQ(promos[0].json, R"({"name":"second"})");
    EXPECT_EQ(promos[1].id, third);
}

TEST_P(StoreTest, PlayerDataIsMergedKeyByKey) {
    const int64_t player = account("player"), other = account("other");
    EXPECT_EQ(store_->playerData(player), "{}");
    EXPECT_TRUE(
        store_->mergePlayerData(player, R"({"level": 3, "ball": {"id": 1, "owned": [1]}})"));
    EXPECT_TRUE(store_->mergePlayerData(player, R"({"ball": {"id": 2}, "tutorial": null})"));
    EXPECT_TRUE(store_->mergePlayerData(other, R"({"level": 9})"));
    {
        engine::LogCapture capture;
        EXPECT_FALSE(store_->mergePlayerData(player, "[1, 2]"));
        EXPECT_FALSE(store_->mergePlayerData(player, "{not json"));
        EXPECT_EQ(capture.count("not a JSON object"), 2u);
    }
    // A top-level key is replaced whole; the others stay.
    EXPECT_EQ(nlohmann::json::parse(store_->playerData(player)),
              nlohmann::json::parse(R"({"level": 3, "ball": {"id": 2}, "tutorial": null})"));
    EXPECT_EQ(nlohmann::json::parse(store_->playerData(other)),
              nlohmann::json::parse(R"({"level": 9})"));
}

TEST_P(StoreTest, AnUploadTakesOneFileAfterItsIdIsHandedOut) {
    const int64_t player = account("player");
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    ASSERT_TRUE(store_->createUpload("up-1", player));
    EXPECT_FALSE(store_->createUpload("up-1", player));
    EXPECT_TRUE(store_->uploadPending("up-1"));
    EXPECT_FALSE(store_->upload("up-1"));
    EXPECT_TRUE(store_->storeUpload("up-1", {"image/png", bytes}));
    EXPECT_FALSE(store_->uploadPending("up-1"));
    EXPECT_FALSE(store_->storeUpload("up-1", {"text/plain", "again"}));
    const std::optional<UploadRecord> file = store_->upload("up-1");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->contentType, "image/png");
    EXPECT_EQ(file->bytes, bytes);

    // An empty file is a file, not a missing one.
    ASSERT_TRUE(store_->createUpload("up-empty", player));
    EXPECT_TRUE(store_->storeUpload("up-empty", {"application/octet-stream", ""}));
    ASSERT_TRUE(store_->upload("up-empty"));
    EXPECT_EQ(store_->upload("up-empty")->bytes, "");
    EXPECT_FALSE(store_->uploadPending("up-empty"));

    EXPECT_FALSE(store_->storeUpload("never-handed-out", {"image/png", bytes}));
    EXPECT_FALSE(store_->uploadPending("never-handed-out"));
    EXPECT_FALSE(store_->upload("never-handed-out"));
}

TEST_P(StoreTest, EventsAreCountedByCode) {
    const int64_t player = account("player");
    EXPECT_TRUE(store_->storeEvent(player, "analytic", R"({"a":1})"));
    EXPECT_TRUE(store_->storeEvent(player, "analytic", R"({"a":2})"));
    EXPECT_TRUE(store_->storeEvent(0, "log_ads", R"({"ad":"x"})"));
    EXPECT_EQ(store_->countEvents("analytic"), 2);
    EXPECT_EQ(store_->countEvents("log_ads"), 1);
    EXPECT_EQ(store_->countEvents("none"), 0);
}

TEST_P(StoreTest, ConcurrentBatchesLeaveTheBestOfEveryPlayer) {
    constexpr int kThreads = 6, kBatches = 30, kReportsPerBatch = 20, kPlayers = 12;
    const std::vector<std::string> songs = {"s1", "s2", "s3"};
    std::vector<int64_t> players;
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(account('p' + std::to_string(i)));
    std::vector<std::vector<ScoreReport>> sent(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            uint32_t random = 12345u + static_cast<uint32_t>(t) * 7919u;
            auto next = [&random] { return random = random * 1664525u + 1013904223u; };
            for (int b = 0; b < kBatches; ++b) {
                std::vector<ScoreReport> batch;
                for (int r = 0; r < kReportsPerBatch; ++r) {
                    batch.push_back({players[next() % kPlayers], songs[next() % songs.size()],
                                     static_cast<int64_t>(next() % 1000),
                                     static_cast<int>(next() % 4)});
                }
                std::vector<ScoreOutcome> outcomes;
                store_->recordScores(batch, outcomes);
                for (const ScoreOutcome& outcome : outcomes)
                    failures += outcome.stored ? 0 : 1;
                sent[t].insert(sent[t].end(), batch.begin(), batch.end());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    std::map<std::pair<std::string, int64_t>, std::pair<int64_t, int>> expected;
    std::map<std::string, int64_t> plays;
    for (const auto& reports : sent) {
        for (const ScoreReport& report : reports) {
            auto [it, added] =
                expected.try_emplace({report.songId, report.accountId}, report.score, report.star);
            it->second.first = std::max(it->second.first, report.score);
            it->second.second = std::max(it->second.second, report.star);
            ++plays[report.songId];
        }
    }
    const auto bests = allBests();
    ASSERT_EQ(bests.size(), expected.size());
    std::set<int64_t> orders;
    for (const auto& [key, best] : expected) {
        EXPECT_EQ(bests.at(key).score, best.first) << key.first << " " << key.second;
        EXPECT_EQ(store_->best(key.second, key.first)->bestStar, best.second);
        orders.insert(bests.at(key).order);
    }
    EXPECT_EQ(orders.size(), bests.size()) << "no two bests share an order";
    for (const auto& [song, count] : plays)
        EXPECT_EQ(store_->countPlays(song), count);
    std::map<std::string, int64_t> playersPerSong;
    for (const auto& [key, best] : expected)
        ++playersPerSong[key.first];
    for (const auto& [song, count] : store_->scoredSongs())
        EXPECT_EQ(playersPerSong[song], count);
}

TEST_P(StoreTest, TwoStoresOnOneDatabaseSeeEachOthersWrites) {
    std::unique_ptr<Store> other = openAnother();
    ASSERT_TRUE(other);
    const int64_t player = account("player");
    ASSERT_TRUE(other->findAccount(player));
    EXPECT_FALSE(other->createAccount("player", "twin", "x")) << "the name is taken in both";

    const ScoreOutcome here = record({{player, "song", 100, 1}}).at(0);
    std::vector<ScoreOutcome> there;
    const std::vector<ScoreReport> reports = {{player, "song", 200, 2}};
    other->recordScores(reports, there);
    ASSERT_TRUE(there.at(0).stored);
    EXPECT_TRUE(there[0].improved);
    EXPECT_FALSE(there[0].first);
    EXPECT_GT(there[0].order, here.order) << "one order counter for the whole store";
    EXPECT_EQ(store_->best(player, "song")->bestScore, 200);

    EXPECT_GT(other->addSong({"added-there", "T", "S", 0}, "{}"), 0);
    EXPECT_EQ(store_->songs().size(), 1u);
    EXPECT_TRUE(store_->mergePlayerData(player, R"({"a":1})"));
    EXPECT_TRUE(other->mergePlayerData(player, R"({"b":2})"));
    EXPECT_EQ(nlohmann::json::parse(store_->playerData(player)),
              nlohmann::json::parse(R"({"a":1,"b":2})"));

    // And all of it is still there once both are closed and the store is opened again.
    other.reset();
    store_.reset();
    store_ = openAnother();
    ASSERT_TRUE(store_);
    EXPECT_EQ(store_->best(player, "song")->bestScore, 200);
    EXPECT_EQ(store_->countPlays("song"), 2);
    EXPECT_EQ(store_->findAccount(player)->userName, "player");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

// What the service promises about SIGKILL: a batch whose call returned is in the file.
TEST(SqliteStoreTest, ARecordedBatchSurvivesTheProcessBeingKilled) {
    testsupport::TempDir dir;
    const std::string file = (dir / "store.sqlite").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqliteStore store(file);
        if (!store.open()) _exit(1);
        const std::optional<int64_t> player = store.createAccount("player", "P", "h");
        std::vector<ScoreReport> reports;
        for (int i = 0; i < 50; ++i)
            reports.push_back({player.value_or(0), "song-" + std::to_string(i), i, 1});
        std::vector<ScoreOutcome> outcomes;
        store.recordScores(reports, outcomes);
        if (!outcomes.back().stored) _exit(2);
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed before it was killed: " << status;
    SqliteStore store(file);
    ASSERT_TRUE(store.open());
    const std::optional<Account> player = store.findAccountByName("player");
    ASSERT_TRUE(player);
    EXPECT_EQ(store.scoredSongs().size(), 50u);
    EXPECT_EQ(store.best(player->id, "song-49")->bestScore, 49);
}

TEST(SqliteStoreTest, AFileThatIsNoStoreIsLeftAlone) {
    testsupport::TempDir dir;
    dir.write("store.sqlite", std::string(4096, 'x'));
    engine::LogCapture capture;
    SqliteStore store(dir / "store.sqlite");
    EXPECT_FALSE(store.open());
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "store.sqlite"));
    EXPECT_EQ(dir.read("store.sqlite"), std::string(4096, 'x'));
}

TEST(OpenStoreTest, TheUrlChoosesTheStore) {
    testsupport::TempDir dir;
    std::string error;
    // Nothing: the data folder's own file, the folder made when missing.
    std::unique_ptr<Store> fallback = openStore("", (dir / "data").string(), error);
    ASSERT_TRUE(fallback) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "tonkerel-server.sqlite"));
    std::unique_ptr<Store> named = openStore("sqlite:" + (dir / "other.db").string(), "", error);
    ASSERT_TRUE(named) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "other.db"));

    error.clear();
    EXPECT_FALSE(openStore("mysql://user:hunter2@host/db", dir.path().string(), error));
    EXPECT_NE(error.find("unknown store URL"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

TEST(OpenStoreTest, APostgresPasswordIsNeverShown) {
    engine::LogCapture capture;
    std::string error;
    // Port 1 on the loopback refuses at once.
    EXPECT_FALSE(openStore("postgresql://tonkerel:hunter2@127.0.0.1:1/db", "", error));
    EXPECT_NE(error.find("postgresql://tonkerel@127.0.0.1:1/db"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "cannot connect"));
    for (const engine::LogLine& line : capture.lines()) {
        EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
    }
}

TEST(OpenStoreTest, RedactedUrlsKeepEverythingButThePassword) {
    const std::pair<std::string, std::string> cases[] = {
        {"postgresql://user:secret@host:5432/db", "postgresql://user@host:5432/db"},
        {"postgres://user@host/db", "postgres://user@host/db"},
        {"postgresql://host/db?password=secret&sslmode=require",
         "postgresql://host/db?password=***&sslmode=require"},
        {"host=db user=u password=secret dbname=x", "host=db user=u password=*** dbname=x"},
        {"postgresql://u:p%40ss@h/db", "postgresql://u@h/db"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(PostgresStore::redactUrl(url), shown);
}

}  // namespace
