// What the rank index costs: one apply on a board of 10,000, 100,000 and 1,000,000 players
// (in memory, and in Redis with --redis URL), which should grow with the logarithm of the
// board; the bytes a ranked player takes in memory at 1,000,000 (counted from the structures,
// and as the growth of the process's resident memory); and the rebuild at start: bulk loads of
// 1,000,000 players on one board and of 11,000,000 (that board plus 100 boards of 100,000).
// Goals: at most 100 bytes per player, a million loaded in well under a second.
//
//   rank_index_bench [--redis redis://127.0.0.1:6379] [--quick]
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "server/memory_rank_index.h"
#include "server/redis_rank_index.h"

using namespace tonkerel::server;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

size_t residentBytes() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// Players with scores spread like a song's board: many near the middle, ties common.
std::vector<RankStanding> randomStandings(size_t count, int64_t firstAccount, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> score(500'000, 150'000);
    std::vector<RankStanding> standings(count);
    for (size_t i = 0; i < count; ++i)
        standings[i] = {firstAccount + int64_t(i), std::max<int64_t>(0, int64_t(score(random))),
                        int64_t(i) + 1};
    return standings;
}

// The scores a board holds, so that reports can be made that beat them.
struct HeldScores {
    std::vector<int64_t> scores;  // by account id
    int64_t order = int64_t(1) << 40;

    void add(const std::vector<RankStanding>& standings) {
        for (const RankStanding& s : standings) {
            if (size_t(s.accountId) >= scores.size()) scores.resize(size_t(s.accountId) + 1);
            scores[size_t(s.accountId)] = s.score;
        }
    }
    // Reports of players already on the board, each better than their best, so every one takes
    // the full path: find the old place, take it out, put it in at the new place.
    std::vector<RankEntry> improvements(const std::string& board, size_t count, uint64_t seed) {
        std::mt19937_64 random(seed);
        std::vector<RankEntry> entries(count);
        for (RankEntry& e : entries) {
            e.board = board;
            e.accountId = int64_t(random() % scores.size());
            e.score = scores[size_t(e.accountId)] += 1 + int64_t(random() % 200'000);
            e.order = ++order;
        }
        return entries;
    }
};

// Microseconds per entry over `entries` applied `batch` at a time.
double applyMicros(RankIndex& index, const std::vector<RankEntry>& entries, size_t batch) {
    std::vector<RankChange> changes;
    auto start = Clock::now();
    for (size_t i = 0; i < entries.size(); i += batch) {
        std::span<const RankEntry> part(entries.data() + i, std::min(batch, entries.size() - i));
        index.apply(part, changes);
    }
    return secondsSince(start) * 1e6 / double(entries.size());
}

double rankOfMicros(RankIndex& index, const std::string& board, size_t players, size_t count) {
    std::mt19937_64 random(99);
    int64_t sum = 0;
    auto start = Clock::now();
    for (size_t i = 0; i < count; ++i)
        sum += index.rankOf(board, int64_t(random() % players));
    double micros = secondsSince(start) * 1e6 / double(count);
    if (sum == 42) std::puts("");  // keeps the calls from being optimised away
    return micros;
}

void memoryApplyCosts(bool quick) {
    std::printf("memory: one apply (a player improving) by board size\n");
    for (size_t players : {size_t(10'000), size_t(100'000), size_t(1'000'000)}) {
        MemoryRankIndex index;
        HeldScores held;
        auto standings = randomStandings(players, 0, players);
        held.add(standings);
        index.load("song", std::move(standings));
        size_t count = quick ? 20'000 : 200'000;
        double single = applyMicros(index, held.improvements("song", count, 1), 1);
        double batched = applyMicros(index, held.improvements("song", count, 2), 100);
        std::printf(
            "  %9zu players: apply %.3f us (batches of 100: %.3f us/entry), rankOf %.3f us\n",
            players, single, batched, rankOfMicros(index, "song", players, count));
    }
}

void memoryBytesPerEntry() {
    const size_t players = 1'000'000;
    std::printf("memory: bytes per ranked player at %zu players\n", players);
    {
        auto standings = randomStandings(players, 0, 7);
        std::vector<RankEntry> entries;
        entries.reserve(players);
        for (const RankStanding& s : standings)
            entries.push_back({"song", s.accountId, s.score, s.order});
        size_t before = residentBytes();
        MemoryRankIndex index;
        std::vector<RankChange> changes;
        for (size_t i = 0; i < players; i += 1000)
            index.apply(std::span<const RankEntry>(entries.data() + i, 1000), changes);
        size_t after = residentBytes();
        std::printf("  built by applies: %.1f bytes counted, %.1f bytes of resident growth\n",
                    double(index.memoryBytes()) / players, double(after - before) / players);
    }
    {
        size_t before = residentBytes();
        MemoryRankIndex index;
        index.load("song", randomStandings(players, 0, 8));  // the input is gone once loaded
        size_t after = residentBytes();
        std::printf("  bulk loaded:      %.1f bytes counted, %.1f bytes of resident growth\n",
                    double(index.memoryBytes()) / players, double(after - before) / players);
        // A rebuilt board then takes reports: the leaves fill their room, then split.
        HeldScores held;
        held.add(randomStandings(players, 0, 8));
        auto reports = held.improvements("song", players / 2, 3);
        std::vector<RankChange> changes;
        for (size_t i = 0; i < reports.size(); i += 1000)
            index.apply(std::span<const RankEntry>(reports.data() + i, 1000), changes);
        std::printf("  loaded, then %zu players improved: %.1f bytes counted\n", reports.size(),
                    double(index.memoryBytes()) / players);
    }
}

void memoryBulkLoads(bool quick) {
    std::printf("memory: bulk load (sort, keep bests, build)\n");
    {
        MemoryRankIndex index;
        auto standings = randomStandings(1'000'000, 0, 11);
        auto start = Clock::now();
        index.load("song", std::move(standings));
        std::printf("  1,000,000 players on one board: %.0f ms\n", secondsSince(start) * 1e3);
    }
    if (quick) return;
    const size_t boards = 100, perBoard = 100'000;
    std::vector<std::vector<RankStanding>> inputs;
    for (size_t b = 0; b < boards; ++b)
        inputs.push_back(randomStandings(perBoard, 0, 100 + b));
    auto big = randomStandings(1'000'000, 0, 12);
    for (unsigned threads : {1u, 8u}) {
        auto copies = inputs;
        auto bigCopy = big;
        MemoryRankIndex index;
        auto start = Clock::now();
        index.load("song", std::move(bigCopy));
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (size_t b = t; b < boards; b += threads)
                    index.load("board-" + std::to_string(b), std::move(copies[b]));
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        double seconds = secondsSince(start);
        std::printf(
            "  11,000,000 players (1M + 100 x 100k), %u thread%s: %.0f ms, %.1f bytes each\n",
            threads, threads == 1 ? "" : "s", seconds * 1e3, double(index.memoryBytes()) / 11e6);
    }
}

void redisApplyCosts(const std::string& url, bool quick) {
    std::string prefix = "tonkerel-bench:" + std::to_string(getpid()) + ":";
    RedisRankIndex index(url, prefix);
    if (!index.reachable()) {
        std::printf("redis: %s does not answer\n", url.c_str());
        return;
    }
    std::printf("redis (%s): one apply by board size\n", url.c_str());
    size_t filled = 0;
    HeldScores held;
    for (size_t players : {size_t(10'000), size_t(100'000), size_t(1'000'000)}) {
        // The board grows to its size through batches of 1,000 applies, one round trip each.
        auto standings = randomStandings(players - filled, int64_t(filled), players);
        held.add(standings);
        std::vector<RankEntry> entries;
        for (const RankStanding& s : standings)
            entries.push_back({"song", s.accountId, s.score, int64_t(filled) + s.order});
        double fill = applyMicros(index, entries, 1000);
        filled = players;
        size_t count = quick ? 2'000 : 20'000;
        double single = applyMicros(index, held.improvements("song", count, 1), 1);
        double batched = applyMicros(index, held.improvements("song", count * 5, 2), 100);
        std::printf(
            "  %9zu players: apply %.1f us (batches of 100: %.2f us/entry; filling in "
            "batches of 1000: %.2f us/entry), rankOf %.1f us\n",
            players, single, batched, fill, rankOfMicros(index, "song", players, count));
    }
    index.clear();
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    std::string redisUrl;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--redis") == 0 && i + 1 < argc)
            redisUrl = argv[++i];
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else {
            std::fprintf(stderr, "usage: %s [--redis URL] [--quick]\n", argv[0]);
            return 2;
        }
    }
    // Resident growth is read first, before earlier runs leave freed memory about.
    memoryBytesPerEntry();
    memoryApplyCosts(quick);
    memoryBulkLoads(quick);
    if (!redisUrl.empty()) redisApplyCosts(redisUrl, quick);
    return 0;
}
