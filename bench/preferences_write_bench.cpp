// What one preference write costs the caller: the game writes progress the moment it is earned,
// so this is paid in the middle of play. The write is in the operating system's hands when the
// call returns and the store's own thread syncs it to the disk, so the caller never waits for
// the disk. Goal: at most 1 ms, with the disk idle and with it kept busy by large synced writes
// (argument 1). Each write is timed on its own and the report adds its median, 99th percentile
// and worst (p50_us, p99_us, max_us). The store holds about as many keys as a player's store of
// the full catalogue; it lives under $TMPDIR (default /tmp), so point TMPDIR at the disk you
// want to measure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/busy_disk.h"
#include "engine/platform/preferences.h"

namespace {

// Three per-song keys for each of 838 songs, and then some.
constexpr int kStoredKeys = 3000;

// The kind of text the backend's song entries store; `version` differs on every write, since
// SQLite skips writing a row that did not change.
std::string songInfo(int version) {
    return R"({"song_id":"artist-name_song-title","song_name":"Song Title",)"
           R"("singer_name":"Artist Name","file_id":"artist-name_song-title","version":)" +
           std::to_string(version) + R"(,"level":3,"tags":["new","piano"]})";
}

class Store {
public:
    Store() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tonkerel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        prefs_ = engine::Preferences::open(root_ / "preferences.db");
        if (!prefs_) std::abort();
        for (int i = 0; i < kStoredKeys; ++i)
            prefs_->setInt("high_score_song-" + std::to_string(i), i);
    }
    ~Store() {
        prefs_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    engine::Preferences& prefs() { return *prefs_; }

private:
    std::filesystem::path root_;
    std::unique_ptr<engine::Preferences> prefs_;
};

// One store for every run: filling it costs a committed write per key.
Store& sharedStore() {
    static Store store;
    return store;
}

double percentile(std::vector<double> sorted, double fraction) {
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

// Times `write(i)` for each iteration i and reports the spread of single writes; with a busy
// disk when the benchmark's argument is 1.
template <typename Write>
void timeWrites(benchmark::State& state, Write write) {
    std::unique_ptr<bench::BusyDisk> busy;
    if (state.range(0) == 1)
        busy = std::make_unique<bench::BusyDisk>(std::filesystem::temp_directory_path());
    std::vector<double> micros;
    micros.reserve(4096);
    int i = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const bool written = write(i++);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (!written) state.SkipWithError("a write failed");
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
    }
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = percentile(micros, 1.0);
}

// A counter rewritten in place, as "num_diamond" is.
void BM_WriteIntSameKey(benchmark::State& state) {
    engine::Preferences& prefs = sharedStore().prefs();
    timeWrites(state, [&](int i) { return prefs.setInt("num_diamond", i); });
}

// A key written for the first time, as a song's first best score is.
void BM_WriteIntNewKey(benchmark::State& state) {
    engine::Preferences& prefs = sharedStore().prefs();
    // Numbered on across runs, so every key is new.
    static int next = 0;
    timeWrites(state, [&](int) {
        return prefs.setInt("high_score_new-song-" + std::to_string(next++), 1);
    });
}

// A backend song entry of a couple of hundred bytes.
void BM_WriteSongInfoText(benchmark::State& state) {
    engine::Preferences& prefs = sharedStore().prefs();
    timeWrites(state, [&](int i) {
        return prefs.setString("song_info_song-" + std::to_string(i % 64), songInfo(i));
    });
}

BENCHMARK(BM_WriteIntSameKey)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIntNewKey)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSongInfoText)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
