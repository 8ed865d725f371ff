/*
 * Checks the index that ranks players on score boards, in its memory and Redis forms, against one
 * set of expectations. The fixture builds the form named by the test's parameter and clears it
 * before and after, so most tests run once for each. BoardModel works out the same boards the slow
 * and plain way, and the random, concurrent and bulk tests send it the same reports and compare
 * the answers. The last tests cover what only one form has: bulk loading in memory, and lost
 * connections and scripts in Redis.
 */
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "engine/core/log.h"
#include "server/memory_rank_index.h"
#include "server/redis_rank_index.h"
#include "tests/server/support/test_services.h"

namespace tonkerel::server {
namespace {

using testsupport::TestServices;

// The boards as a player would work them out by hand: every standing in one sorted list.
class BoardModel {
public:
    // Takes the old standing out, then puts the new one in at its place. With 700, 500 and 100 on
    // the board, a report of 600 for the last player finds lastRank 3, removes index 2, gets place
    // 2 and is inserted at index 1, giving rank 2 of 3.
    RankChange apply(const RankEntry& e) {
        Board& board = boards_[e.board];
        RankStanding standing{e.accountId, e.score, e.order};
        // A lastRank of 0 stays for an account that was not on the board before.
        RankChange change{true, 0, 0, 0};
        auto held = board.held.find(e.accountId);
        if (held != board.held.end()) {
            change.lastRank = placeOf(board, held->second);
            // An equal standing is not ahead either, so a report applied twice changes nothing and
            // answers the same rank as last and present.
            if (!ahead(standing, held->second)) {
                change.rank = change.lastRank;
                change.total = int64_t(board.sorted.size());
                return change;
            }
            // Places count from 1 and the vector from 0. Without this removal the account would
            // stand on the board twice and the total would be one too high.
            board.sorted.erase(board.sorted.begin() + (change.lastRank - 1));
        }
        board.held[e.accountId] = standing;
        board.sorted.insert(board.sorted.begin() + (placeOf(board, standing) - 1), standing);
        change.rank = placeOf(board, standing);
        change.total = int64_t(board.sorted.size());
        return change;
    }

    std::vector<RankedPlayer> all(const std::string& name) const {
        std::vector<RankedPlayer> players;
        auto found = boards_.find(name);
        if (found == boards_.end()) return players;
        // The rank is the number of players already listed plus one, so tied scores still get
        // ranks of their own.
        for (const RankStanding& s : found->second.sorted)
            players.push_back({s.accountId, s.score, int64_t(players.size()) + 1});
        return players;
    }

    // Returns 0 for an account that is not on the board and for a board that doesn't exist.
    int64_t rankOf(const std::string& name, int64_t accountId) const {
        for (const RankedPlayer& p : all(name))
            if (p.accountId == accountId) return p.rank;
        return 0;
    }

private:
    // Two views of the same standings, which must change together: sorted gives the places, and
    // held gives the exact standing of an account, which placeOf() needs to find it again.
    struct Board {
        std::vector<RankStanding> sorted;
        std::unordered_map<int64_t, RankStanding> held;
    };

    // The higher score comes first, hence the minus signs, then the lower order number, then the
    // lower account id. The id settles what is left, so two accounts never compare equal and each
    // place has one owner.
    static bool ahead(const RankStanding& a, const RankStanding& b) {
        return std::tuple(-a.score, a.order, a.accountId) <
               std::tuple(-b.score, b.order, b.accountId);
    }
    // Counts the standings ahead of s and adds one. That is the present place of a standing
    // already on the board and the future place of one not yet inserted, so apply() uses it for
    // both.
    static int64_t placeOf(const Board& board, const RankStanding& s) {
        return std::lower_bound(board.sorted.begin(), board.sorted.end(), s, ahead) -
               board.sorted.begin() + 1;
    }

    std::unordered_map<std::string, Board> boards_;
};

std::vector<int64_t> accountsOf(const std::vector<RankedPlayer>& players) {
    std::vector<int64_t> ids;
    for (const RankedPlayer& p : players)
        ids.push_back(p.accountId);
    return ids;
}

std::vector<int64_t> ranksOf(const std::vector<RankedPlayer>& players) {
    std::vector<int64_t> ranks;
    for (const RankedPlayer& p : players)
        ranks.push_back(p.rank);
    return ranks;
}

void expectSamePlayers(const std::vector<RankedPlayer>& got, const std::vector<RankedPlayer>& want,
                       const std::string& what) {
    // A wrong size leaves this function at once, since the loop would otherwise read past the end
    // of the shorter list. The calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].accountId, want[i].accountId) << what << " at " << i;
        EXPECT_EQ(got[i].score, want[i].score) << what << " at " << i;
        EXPECT_EQ(got[i].rank, want[i].rank) << what << " at " << i;
    }
}

// Keys of one test never meet another's, even when ctest runs them side by side.
std::string testPrefix() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized names hold slashes, as in "Backends/RankIndexTest.X/Redis", which becomes
    // "Backends.RankIndexTest.X.Redis".
    std::replace(name.begin(), name.end(), '/', '.');
    return "tonkerel-test:" + std::to_string(getpid()) + ":" + name + ":";
}

enum class Backend { Memory, Redis };

class RankIndexTest : public ::testing::TestWithParam<Backend> {
protected:
    // The URL has to be set before make() uses it. The clear removes boards that an earlier run
    // may have left under the same prefix.
    void SetUp() override {
        if (GetParam() == Backend::Redis) {
            url_ = TestServices::redisUrl();
            ASSERT_FALSE(url_.empty());
        }
        index_ = make();
        index_->clear();
    }
    void TearDown() override {
        // The index is null when the setup stopped for want of a Redis URL, and this still runs
        // then.
        if (index_) index_->clear();
    }

    // Another index on the same boards: for Redis, what a second server process sees.
    std::unique_ptr<RankIndex> make() {
        // Each memory index has boards of its own, so a second one shares nothing with the first.
        if (GetParam() == Backend::Memory) return std::make_unique<MemoryRankIndex>();
        return std::make_unique<RedisRankIndex>(url_, prefix_);
    }

    // The answers come back one for each entry and in the same order, which lets the callers match
    // them by position.
    std::vector<RankChange> apply(RankIndex& index, const std::vector<RankEntry>& entries) {
        std::vector<RankChange> changes;
        index.apply(entries, changes);
        EXPECT_EQ(changes.size(), entries.size());
        return changes;
    }
    RankChange applyOne(const std::string& board, int64_t account, int64_t score, int64_t order) {
        return apply(*index_, {{board, account, score, order}}).at(0);
    }

    std::string url_;
    std::string prefix_ = testPrefix();
    std::unique_ptr<RankIndex> index_;
};

// The answer must always be ok; the ok of the wanted change is not looked at.
void expectChange(const RankChange& got, const RankChange& want, const std::string& what) {
    EXPECT_TRUE(got.ok) << what;
    EXPECT_EQ(got.lastRank, want.lastRank) << what;
    EXPECT_EQ(got.rank, want.rank) << what;
    EXPECT_EQ(got.total, want.total) << what;
}

TEST_P(RankIndexTest, KeepsOnlyEachPlayersBestAndAnswersThePlaces) {
    struct Step {
        int64_t account, score, order;
        RankChange want;
        const char* what;
    };
    // The steps run in order on one board, each on what the last one left. Account 3 falls short
    // with 50, passes 500 but not 700 with 600 and so goes from 3 to 2, which pushes account 1
    // down to 3 before its 900 takes it to the top.
    const Step steps[] = {
        {1, 500, 1, {true, 0, 1, 1}, "a first player"},
        {2, 700, 2, {true, 0, 1, 2}, "a new player above"},
        {3, 100, 3, {true, 0, 3, 3}, "a new player below"},
        {3, 50, 4, {true, 3, 3, 3}, "a worse report changes nothing"},
        {3, 100, 3, {true, 3, 3, 3}, "the same best applied twice"},
        {3, 100, 9, {true, 3, 3, 3}, "the same score reached later"},
        {3, 600, 5, {true, 3, 2, 3}, "a better report climbs"},
        {1, 900, 6, {true, 3, 1, 3}, "from last to first"},
    };
    for (const Step& step : steps)
        expectChange(applyOne("song", step.account, step.score, step.order), step.want, step.what);
    expectSamePlayers(index_->top("song", 1, 10), {{1, 900, 1}, {2, 700, 2}, {3, 600, 3}}, "top");
    EXPECT_EQ(index_->count("song"), 3);
    // Asking about a board that nobody has reported to is no error and gives zeros.
    EXPECT_EQ(index_->count("other"), 0);
    EXPECT_EQ(index_->rankOf("other", 1), 0);
}

TEST_P(RankIndexTest, EqualScoresGoToWhoReachedThemFirst) {
    // The order numbers go against both the account ids and the order of the calls, so only
    // sorting by them gives 11, 12, 10. Account 13 has the earliest number but one point less, so
    // it stays last.
    applyOne("song", 10, 300, 30);
    applyOne("song", 11, 300, 10);
    applyOne("song", 12, 300, 20);
    applyOne("song", 13, 299, 1);
    EXPECT_EQ(accountsOf(index_->top("song", 1, 10)), (std::vector<int64_t>{11, 12, 10, 13}));
    // The same score with an earlier order is the earlier best, so it moves up.
    expectChange(applyOne("song", 10, 300, 5), {true, 3, 1, 4}, "earlier order");
    // A later reach of a tied score never overtakes.
    expectChange(applyOne("song", 13, 300, 40), {true, 4, 4, 4}, "later order");
    // The order numbers of the four tied players are now 5, 10, 20 and 40.
    EXPECT_EQ(accountsOf(index_->top("song", 1, 10)), (std::vector<int64_t>{10, 11, 12, 13}));
}

TEST_P(RankIndexTest, ScoresStayExactUpToTwoToThe53) {
    // A double holds each whole number up to 2^53 exactly. Scores one point apart at that limit
    // would be the first to merge if an index lost precision.
    const int64_t big = int64_t(1) << 53;
    applyOne("song", 1, big - 1, 1);
    applyOne("song", 2, big, 2);
    applyOne("song", 3, 0, 3);
    // Had big - 2 and big - 1 been rounded together, the later report could not be told from the
    // held best. It must leave account 1 at place 2 with its old score.
    expectChange(applyOne("song", 1, big - 2, 4), {true, 2, 2, 3}, "one point less is worse");
    expectSamePlayers(index_->top("song", 1, 3), {{2, big, 1}, {1, big - 1, 2}, {3, 0, 3}}, "top");
}

TEST_P(RankIndexTest, TopAndAroundStayInsideTheBoard) {
    for (int64_t i = 1; i <= 10; ++i)
        applyOne("song", i, 1000 - i, i);  // account i at place i
    struct Case {
        int64_t account, count;
        std::vector<int64_t> ranks;
    };
    // The window starts half the count, rounded down, above the account: place 5 with count 5 or 4
    // starts at 3, so an even count shows one more player above than below. At the ends it slides
    // to stay full: place 9 would give 7 to 11 and gives 6 to 10 instead. Only a board smaller
    // than the count gives fewer.
    const Case cases[] = {
        {1, 5, {1, 2, 3, 4, 5}},
        {2, 5, {1, 2, 3, 4, 5}},
        {5, 5, {3, 4, 5, 6, 7}},
        {5, 4, {3, 4, 5, 6}},
        {9, 5, {6, 7, 8, 9, 10}},
        {10, 5, {6, 7, 8, 9, 10}},
        {10, 1, {10}},
        {4, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {99, 5, {}} /* unranked */,
        {3, 0, {}},
    };
    for (const Case& c : cases) {
        auto players = index_->around("song", c.account, c.count);
        EXPECT_EQ(ranksOf(players), c.ranks) << "around " << c.account << " count " << c.count;
        // Account i stands at place i, so the wanted ranks are also the wanted account ids.
        EXPECT_EQ(accountsOf(players), c.ranks) << "around " << c.account;
    }
    EXPECT_TRUE(index_->around("nowhere", 1, 5).empty());
    // The list is cut at the end of the board and not slid back to five players as around() would
    // do.
    EXPECT_EQ(ranksOf(index_->top("song", 8, 5)), (std::vector<int64_t>{8, 9, 10}));
    // A first place below 1 is read as 1, and the count is still met in full.
    EXPECT_EQ(ranksOf(index_->top("song", 0, 2)), (std::vector<int64_t>{1, 2}));
    EXPECT_TRUE(index_->top("song", 11, 5).empty());
    EXPECT_TRUE(index_->top("song", 1, 0).empty());
    EXPECT_TRUE(index_->top("nowhere", 1, 5).empty());
}

TEST_P(RankIndexTest, MatchesAHandWorkedBoardOverRandomReports) {
    // The seed is fixed, so a failing batch comes up again on the next run.
    std::mt19937_64 random(20240611);
    BoardModel model;
    const std::vector<std::string> boards{"song-a", "song-b", "TLBG"};
    // Holds the latest report for each board and account, whether or not it was that player's
    // best, so that it can be sent again.
    std::unordered_map<std::string, std::unordered_map<int64_t, RankEntry>> last;
    int64_t order = 0;
    for (int batch = 0; batch < 400; ++batch) {
        // One to eight reports in a batch. With 60 accounts and three boards the same player can
        // come twice in one batch.
        std::vector<RankEntry> entries(1 + random() % 8);
        for (RankEntry& e : entries) {
            e.board = boards[random() % boards.size()];
            e.accountId = 1 + int64_t(random() % 60);
            auto held = last[e.board].find(e.accountId);
            if (held != last[e.board].end() && random() % 5 == 0) {
                // The copy keeps its old order number. Since the player's best is by now at least
                // as good as this report, it must change nothing.
                e = held->second;  // the same best again, as a retried request sends it
            } else {
                e.score = int64_t(random() % 25) * 10;  // few scores, many ties
                e.order = ++order;
            }
            last[e.board][e.accountId] = e;
        }
        // The index gets the whole batch and the model one entry at a time, so each answer must be
        // as if the entries before it in the batch had already been applied.
        auto changes = apply(*index_, entries);
        for (size_t i = 0; i < entries.size(); ++i)
            expectChange(changes[i], model.apply(entries[i]), "batch " + std::to_string(batch));
        // Comparing whole boards is slow, so it is done after each 20th batch only.
        if (batch % 20 != 19) continue;
        for (const std::string& board : boards) {
            auto all = model.all(board);
            expectSamePlayers(index_->top(board, 1, 1000), all, board + " whole board");
            // The first place may lie up to two past the last player, so empty slices are asked
            // for as well.
            int64_t first = 1 + int64_t(random() % (all.size() + 2));
            // The bounds are cut to the size of the list. With 60 players and first 58 this takes
            // indexes 57 to 59, three players; with first 62 both ends meet and the slice is
            // empty.
            std::vector<RankedPlayer> slice(all.begin() + std::min<size_t>(first - 1, all.size()),
                                            all.begin() + std::min<size_t>(first + 4, all.size()));
            expectSamePlayers(index_->top(board, first, 5), slice, board + " top slice");
            EXPECT_EQ(index_->count(board), int64_t(all.size()));
            // Reports use accounts 1 to 60 only, so 61 and 62 are never ranked.
            int64_t account = 1 + int64_t(random() % 62);
            EXPECT_EQ(index_->rankOf(board, account), model.rankOf(board, account));
            auto around = index_->around(board, account, 5);
            if (model.rankOf(board, account) == 0) {
                EXPECT_TRUE(around.empty());
            } else {
                ASSERT_FALSE(around.empty());
                // The start of the window is taken from the answer, so this checks that the
                // players are the right ones in an unbroken run. Where a window has to start is
                // settled in TopAndAroundStayInsideTheBoard.
                int64_t from = around.front().rank;
                std::vector<RankedPlayer> want(all.begin() + (from - 1),
                                               all.begin() + (from - 1) + int64_t(around.size()));
                expectSamePlayers(around, want, board + " around");
                EXPECT_EQ(around.size(), std::min<size_t>(5, all.size()));
            }
        }
    }
}

TEST_P(RankIndexTest, ConcurrentReportsEndExact) {
    // Two indexes on one Redis stand for two server processes; in memory they share one.
    std::vector<std::unique_ptr<RankIndex>> others;
    others.push_back(make());
    // Workers take these in turn, two threads to each. For memory both pointers are the same
    // index, and the extra one made above stays unused.
    std::vector<RankIndex*> indexes{index_.get(),
                                    GetParam() == Backend::Redis ? others[0].get() : index_.get()};
    const int threads = 4;
    // Shared by all workers, so no two reports have the same order number and a tie has one right
    // winner.
    std::atomic<int64_t> order{0};
    std::mutex mutex;
    std::vector<RankEntry> everything;
    std::atomic<bool> badAnswer{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The number t is copied because the loop changes it while the thread runs; the rest is
        // shared by reference and outlives the threads, which are joined below.
        workers.emplace_back([&, t] {
            std::mt19937_64 random(t);
            RankIndex& index = *indexes[t % 2];
            for (int batch = 0; batch < 40; ++batch) {
                std::vector<RankEntry> entries(10);
                for (RankEntry& e : entries)
                    e = {"song", 1 + int64_t(random() % 100), int64_t(random() % 50), ++order};
                std::vector<RankChange> changes;
                index.apply(entries, changes);
                // The exact rank depends on what the other threads have done by then, so only its
                // bounds are checked: from 1 to the total, and no more than the 100 accounts there
                // are.
                for (const RankChange& c : changes)
                    if (!c.ok || c.rank < 1 || c.rank > c.total || c.lastRank < 0 || c.total > 100)
                        badAnswer = true;
                index.top("song", 1, 20);  // readers share the board with the writers
                // The lock covers only the shared list. Holding it during the index calls would
                // make the workers take turns and hide races in the index.
                std::lock_guard lock(mutex);
                everything.insert(everything.end(), entries.begin(), entries.end());
            }
        });
    }
    // The list of reports and the final board are complete only once all the workers have ended.
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_FALSE(badAnswer);
    // The bests don't depend on the order the reports came in.
    BoardModel model;
    for (const RankEntry& e : everything)
        model.apply(e);
    // For Redis this reads through the second index, which must see what the first one wrote.
    expectSamePlayers(indexes[1]->top("song", 1, 200), model.all("song"), "final board");
}

INSTANTIATE_TEST_SUITE_P(Backends, RankIndexTest,
                         ::testing::Values(Backend::Memory, Backend::Redis), [](const auto& info) {
                             return info.param == Backend::Memory ? "Memory" : "Redis";
                         });

// Enough players per board for the tree to grow several levels, split, borrow and merge.
TEST(MemoryRankIndexTest, BulkLoadThenManyReportsMatchTheHandWorkedBoard) {
    std::mt19937_64 random(7);
    MemoryRankIndex index;
    BoardModel model;
    const int players = 6000;
    std::vector<RankStanding> loaded;
    int64_t order = 0;
    for (int i = 0; i < players; ++i) {
        RankStanding s{i, int64_t(random() % 3000), ++order};
        loaded.push_back(s);
        model.apply({"song", s.accountId, s.score, s.order});
        // Each tenth player gets a second row, worse by one point, which makes 600 extra rows
        // among 6000 players. The model isn't told of them, so the load must keep the better row.
        if (i % 10 == 0) loaded.push_back({i, s.score - 1, s.order + 100000});  // a stale row
    }
    // Shuffled so that the load gets the rows unsorted and may meet a stale row before the good
    // one.
    std::shuffle(loaded.begin(), loaded.end(), random);
    // The capture has to be in place before the load, which writes the warning.
    engine::LogCapture log;
    index.load("song", loaded);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "600 repeated"));
    expectSamePlayers(index.top("song", 1, players), model.all("song"), "after load");

    for (int step = 0; step < 40000; ++step) {
        // Accounts 6000 to 7999 were not loaded, so the reports add new players as well as moving
        // old ones.
        int64_t account = int64_t(random() % (players + 2000));
        // Scores mostly climb, so players move up through the leaves and empty the low ones.
        RankEntry e{"song", account, int64_t(random() % 6000), ++order};
        std::vector<RankChange> changes;
        index.apply({&e, 1}, changes);
        RankChange want = model.apply(e);
        // Stops at the first difference, because the steps after it would work on boards that
        // already differ.
        ASSERT_EQ(changes[0].lastRank, want.lastRank) << "step " << step;
        ASSERT_EQ(changes[0].rank, want.rank) << "step " << step;
        ASSERT_EQ(changes[0].total, want.total) << "step " << step;
    }
    auto all = model.all("song");
    expectSamePlayers(index.top("song", 1, int64_t(all.size())), all, "after reports");
    // Takes each 97th player, at ranks 1, 98, 195 and so on, to look up places through rankOf() as
    // well as by listing.
    for (size_t i = 0; i < all.size(); i += 97)
        EXPECT_EQ(index.rankOf("song", all[i].accountId), all[i].rank);
}

TEST(MemoryRankIndexTest, LoadReplacesOneBoardOnly) {
    MemoryRankIndex index;
    std::vector<RankChange> changes;
    std::vector<RankEntry> entries{{"a", 1, 10, 1}, {"b", 2, 20, 2}};
    index.apply(entries, changes);
    // The rows hold account, score and order, so account 8 with 6 points comes before account 7
    // with 5. Account 1 is not among them and loses its place, while board "b" stays as it was.
    index.load("a", {{7, 5, 1}, {8, 6, 2}});
    EXPECT_EQ(accountsOf(index.top("a", 1, 10)), (std::vector<int64_t>{8, 7}));
    EXPECT_EQ(index.rankOf("a", 1), 0);
    EXPECT_EQ(index.rankOf("b", 2), 1);
    // Loading no rows empties the board.
    index.load("a", {});
    EXPECT_EQ(index.count("a"), 0);
    index.clear();
    EXPECT_EQ(index.count("b"), 0);
    // Clearing must give the memory back to the count, not just empty the boards.
    EXPECT_EQ(index.memoryBytes(), 0u);
}

// Sends one command over a connection of its own, so the index under test is not disturbed. The
// result is empty when the address or connection fails and also for replies without text, so a
// caller that depends on the text has to check it. The call inside picks the hiredis function of
// the same name by its argument types.
std::string redisCommand(const std::string& url, const std::string& command) {
    auto parsed = RedisUrl::parse(url);
    if (!parsed) return "";
    redisContext* context = redisConnect(parsed->host.c_str(), parsed->port);
    if (!context || context->err) return "";
    auto* reply = static_cast<redisReply*>(redisCommand(context, command.c_str()));
    std::string text = reply && reply->str ? std::string(reply->str, reply->len) : "";
    if (reply) freeReplyObject(reply);
    redisFree(context);
    return text;
}

TEST(RedisRankIndexTest, AnswersNotOkWithOneLogLineWhenRedisIsAway) {
    engine::LogCapture log;
    // Nothing is expected to listen on port 1. Building the index must not fail; the trouble shows
    // in the answers.
    RedisRankIndex index("redis://127.0.0.1:1", testPrefix());
    std::vector<RankEntry> entries{{"song", 1, 10, 1}, {"song", 2, 20, 2}};
    std::vector<RankChange> changes;
    index.apply(entries, changes);
    // A failed batch still gives one answer for each entry, so callers can match them by position.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes[0].ok);
    EXPECT_FALSE(changes[1].ok);
    // One line for the batch, not one for each of its two entries.
    EXPECT_EQ(log.count("rank apply failed"), 1u);
    // Reads give the same empty list and 0 as an unknown board would; reachable() is what tells
    // the two apart.
    EXPECT_TRUE(index.top("song", 1, 5).empty());
    EXPECT_EQ(index.rankOf("song", 1), 0);
    EXPECT_FALSE(index.reachable());
}

TEST(RedisRankIndexTest, RefusesAnAddressThatIsNotRedis) {
    engine::LogCapture log;
    // The port is the usual one for Redis, so it is the scheme that gets the address refused.
    RedisRankIndex index("http://127.0.0.1:6379", testPrefix());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "not a Redis address"));
    EXPECT_FALSE(index.reachable());
}

TEST(RedisRankIndexTest, SurvivesAKilledConnectionAndFlushedScripts) {
    std::string url = TestServices::redisUrl();
    ASSERT_FALSE(url.empty());
    RedisRankIndex index(url, testPrefix());
    index.clear();
    std::vector<RankChange> changes;
    std::vector<RankEntry> first{{"song", 1, 10, 1}};
    index.apply(first, changes);
    // The first report proves that the connection and the script work before either is taken away.
    ASSERT_TRUE(changes.at(0).ok);

    engine::LogCapture log;
    // As a Redis restart would, but only for this index's connection.
    std::string list = redisCommand(url, "CLIENT LIST");
    // The spaces on both sides make the whole name match, so a longer client name starting with
    // the same text is not taken for this one.
    size_t named = list.find(" name=" + index.clientName() + " ");
    ASSERT_NE(named, std::string::npos) << list;
    // Each line of the list starts with the id, so the search goes back from the name. From "id=57
    // addr=..." the three characters of "id=" are skipped and the text up to the space, "57", is
    // kept.
    size_t line = list.rfind("id=", named);
    std::string id = list.substr(line + 3, list.find(' ', line) - line - 3);
    redisCommand(url, "CLIENT KILL ID " + id);
    // The name must be gone from the list, or the next report would go over the old connection and
    // prove nothing.
    EXPECT_EQ(redisCommand(url, "CLIENT LIST").find(" name=" + index.clientName() + " "),
              std::string::npos);
    std::vector<RankEntry> second{{"song", 2, 20, 2}};
    // The index has to notice the dead connection, open a new one and apply the report, all within
    // this one call.
    index.apply(second, changes);
    ASSERT_TRUE(changes.at(0).ok);
    EXPECT_EQ(changes[0].rank, 1);

    // Redis forgets its cached scripts here, so the index must supply its script again for the
    // next report to succeed.
    redisCommand(url, "SCRIPT FLUSH");
    std::vector<RankEntry> third{{"song", 3, 30, 3}};
    index.apply(third, changes);
    ASSERT_TRUE(changes.at(0).ok);
    // A total of 3 shows that the reports from before the two breaks are all still on the board.
    EXPECT_EQ(changes[0].total, 3);
    // The capture began after the first report, so this covers both recoveries: neither may be
    // logged as a failure.
    EXPECT_EQ(log.count("failed"), 0u);
    // There is no fixture to tidy up here, so the test removes its own keys.
    index.clear();
}

}  // namespace
}  // namespace tonkerel::server
