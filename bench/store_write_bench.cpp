// What the store's writes and its rebuild read cost. The service groups many requests' score
// reports into one recordScores call (one transaction), so the figure that matters is the cost
// per report inside a batch; goal: well under 10 us at ~100 reports a batch on SQLite. Also
// timed: the bulk seed of a big store (1,000,000 players on one song and 100,000 on each of 100
// more: 11,000,000 bests; goal a couple of minutes at most) and forEachBest over 1,000,000
// bests (what a server start reads to rebuild its rank index; goal well under 1 s).
//
//   store_write_bench [--pg URL] [--small]
//
// SQLite runs in a folder under $TMPDIR (default /tmp). With --pg, the same runs on PostgreSQL
// in databases made on that cluster for the run and dropped after (URL: any database the user
// may CREATE DATABASE from). --small seeds a tenth of everything, for a quick look.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <pqxx/pqxx>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace {

using namespace tonkerel::server;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpReports = 20000;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A store made fresh for one measurement, and the way to seed it.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    virtual std::unique_ptr<Store> fresh() = 0;
    virtual bool seed(Store& store, const BenchSeed& seed) = 0;
    // Reports per batch size: a commit costs far more on PostgreSQL, so batches of 1 get fewer.
    virtual int64_t reportsFor(int64_t batch) const = 0;
};

class SqliteBackend final : public Backend {
public:
    SqliteBackend() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tonkerel-store-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
    }
    ~SqliteBackend() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string name() const override { return "SQLite"; }
    std::unique_ptr<Store> fresh() override {
        auto store = std::make_unique<SqliteStore>(dir_ / ("store-" + std::to_string(made_++)));
        return store->open() ? std::move(store) : nullptr;
    }
    bool seed(Store& store, const BenchSeed& seed) override {
        return static_cast<SqliteStore&>(store).seedForBench(seed);
    }
    int64_t reportsFor(int64_t batch) const override {
        return std::max<int64_t>(20000, batch * 50);
    }

private:
    std::filesystem::path dir_;
    int made_ = 0;
};

class PostgresBackend final : public Backend {
public:
    explicit PostgresBackend(std::string adminUrl) : adminUrl_(std::move(adminUrl)) {}
    ~PostgresBackend() override {
        for (const std::string& name : made_)
            exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
    std::string name() const override { return "PostgreSQL"; }
    std::unique_ptr<Store> fresh() override {
        const std::string name =
            "tonkerel_store_bench_" + std::to_string(getpid()) + "_" + std::to_string(made_.size());
        if (!exec("CREATE DATABASE " + name)) return nullptr;
        made_.push_back(name);
        auto store =
            std::make_unique<PostgresStore>(adminUrl_.substr(0, adminUrl_.rfind('/') + 1) + name);
        return store->open() ? std::move(store) : nullptr;
    }
    bool seed(Store& store, const BenchSeed& seed) override {
        return static_cast<PostgresStore&>(store).seedForBench(seed);
    }
    int64_t reportsFor(int64_t batch) const override { return batch == 1 ? 2000 : 20000; }

private:
    bool exec(const std::string& sql) {
        try {
            pqxx::connection connection(adminUrl_);
            pqxx::nontransaction txn(connection);
            txn.exec(sql);
            return true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "store_write_bench: %s: %s\n", sql.c_str(), e.what());
            return false;
        }
    }

    std::string adminUrl_;
    std::vector<std::string> made_;
};

std::string songName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "song-%03d", i);
    return name;
}

BenchSeed bigSeed(int64_t scale) {
    BenchSeed seed;
    seed.accounts = 1000000 / scale;
    seed.boards.emplace_back("song-big", 1000000 / scale);
    for (int i = 0; i < 100; ++i)
        seed.boards.emplace_back(songName(i), 100000 / scale);
    return seed;
}

int64_t bestCount(const BenchSeed& seed) {
    int64_t total = 0;
    for (const auto& [song, players] : seed.boards)
        total += players;
    return total;
}

// Reads every best; answers the rows seen and the seconds taken.
std::pair<int64_t, double> timeForEachBest(Store& store) {
    int64_t rows = 0, checksum = 0;
    const Clock::time_point start = Clock::now();
    store.forEachBest([&](const BestEntry& entry) {
        ++rows;
        checksum += entry.score + static_cast<int64_t>(entry.board.size());
    });
    const double took = secondsSince(start);
    if (checksum == -1) std::puts("");  // keeps the visit from being optimised away
    return {rows, took};
}

// Random reports on the seeded songs, from the seeded players, scores over the seed's range
// so that about half of them beat the player's best.
class ReportMaker {
public:
    explicit ReportMaker(const BenchSeed& seed) : seed_(seed) {}
    ScoreReport next() {
        const auto& [song, players] = seed_.boards[random() % seed_.boards.size()];
        return ScoreReport{static_cast<int64_t>(1 + random() % static_cast<uint64_t>(players)),
                           song, static_cast<int64_t>(random() % 1000000),
                           static_cast<int>(random() % 4)};
    }

private:
    uint64_t random() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    const BenchSeed& seed_;
    uint64_t state_ = 0x2545f4914f6cdd1dull;
};

bool measureBatches(Store& store, const Backend& backend, const BenchSeed& seed) {
    ReportMaker maker(seed);
    std::vector<ScoreReport> batch;
    std::vector<ScoreOutcome> outcomes;
    // A running server's caches are warm: the first reports after a seed would measure the
    // reading of the file from disk.
    for (int b = 0; b < kWarmUpReports / 100; ++b) {
        batch.clear();
        for (int i = 0; i < 100; ++i)
            batch.push_back(maker.next());
        store.recordScores(batch, outcomes);
    }
    for (int64_t size : {1, 10, 100, 1000}) {
        const int64_t batches = std::max<int64_t>(1, backend.reportsFor(size) / size);
        int64_t improved = 0;
        double seconds = 0;
        for (int64_t b = 0; b < batches; ++b) {
            batch.clear();
            for (int64_t i = 0; i < size; ++i)
                batch.push_back(maker.next());
            const Clock::time_point start = Clock::now();
            store.recordScores(batch, outcomes);
            seconds += secondsSince(start);
            for (const ScoreOutcome& outcome : outcomes) {
                if (!outcome.stored) {
                    std::fprintf(stderr, "store_write_bench: a report was not stored\n");
                    return false;
                }
                improved += outcome.improved ? 1 : 0;
            }
        }
        const double reports = static_cast<double>(batches * size);
        std::printf(
            "  recordScores, batches of %4lld: %8.2f us per report, %9.0f reports/s "
            "(%lld reports, %.0f%% improved)\n",
            static_cast<long long>(size), seconds * 1e6 / reports, reports / seconds,
            static_cast<long long>(batches * size), 100.0 * improved / reports);
    }
    return true;
}

// Seeds a fresh store; false when it cannot.
std::unique_ptr<Store> seeded(Backend& backend, const BenchSeed& seed) {
    std::unique_ptr<Store> store = backend.fresh();
    if (!store) return nullptr;
    const Clock::time_point start = Clock::now();
    if (!backend.seed(*store, seed)) return nullptr;
    std::printf("  seed %lld accounts + %lld bests on %zu songs: %.1f s\n",
                static_cast<long long>(seed.accounts), static_cast<long long>(bestCount(seed)),
                seed.boards.size(), secondsSince(start));
    return store;
}

bool measureStore(Backend& backend, const BenchSeed& seed) {
    std::unique_ptr<Store> store = seeded(backend, seed);
    if (!store || !measureBatches(*store, backend, seed)) return false;
    const auto [rows, took] = timeForEachBest(*store);
    std::printf("  forEachBest over %lld bests: %.3f s\n", static_cast<long long>(rows), took);
    return true;
}

bool run(Backend& backend, int64_t scale) {
    std::printf("%s\n", backend.name().c_str());
    // A mid-sized store first (1,000,000 bests: 100,000 players on each of 10 songs), then the
    // big one.
    BenchSeed middle;
    middle.accounts = 100000 / scale;
    for (int i = 0; i < 10; ++i)
        middle.boards.emplace_back(songName(i), middle.accounts);
    return measureStore(backend, middle) && measureStore(backend, bigSeed(scale));
}

}  // namespace

int main(int argc, char** argv) {
    std::string pgUrl;
    int64_t scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pg") == 0 && i + 1 < argc) {
            pgUrl = argv[++i];
        } else if (std::strcmp(argv[i], "--small") == 0) {
            scale = 10;
        } else {
            std::fprintf(stderr, "usage: %s [--pg URL] [--small]\n", argv[0]);
            return 2;
        }
    }
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    bool ok = true;
    {
        SqliteBackend sqlite;
        ok = run(sqlite, scale) && ok;
    }
    if (!pgUrl.empty()) {
        PostgresBackend postgres(pgUrl);
        ok = run(postgres, scale) && ok;
    }
    return ok ? 0 : 1;
}
