// What the catalogue costs a launch with 1,000 built-in songs: reading the song table, the
// one-time status set-up on a fresh store (every song's stars, status and ads read, the free
// song opened, the set-up version written) and the first catalogue list, against the same work
// on a later launch, when the set-up is skipped. Goal: at most 20 ms for the fresh launch. The
// table is generated into a temporary content folder; the store lives beside it, under
// $TMPDIR (default /tmp), so point TMPDIR at the disk you want to measure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/generated_song_table.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"

namespace {

constexpr int kSongs = 1000;

// A temporary content folder with the table and a data folder, an engine on them and the hub.
class Launch {
public:
    Launch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tonkerel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "content");
        std::ofstream(root_ / "content" / "song_table.json")
            << bench::GeneratedSongTable::json(kSongs, 2);
        engine::EngineOptions options;
        options.dataFolder = root_ / "data";
        options.contentRoots = {root_ / "content"};
        options.audio = engine::AudioMode::None;
        engine_ = std::make_unique<engine::Engine>(options);
        hub_ = engine_->scene()
                   .createObject("GameDataManager")
                   .addComponent<tonkerel::GameDataManager>();
    }
    ~Launch() {
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    engine::Engine& engine() { return *engine_; }
    tonkerel::GameDataManager& hub() { return *hub_; }

private:
    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_;
    tonkerel::GameDataManager* hub_ = nullptr;
};

// The catalogue part of a launch; the number of songs the first list shows.
std::size_t startCatalogue(Launch& launch) {
    const tonkerel::SongData data = tonkerel::SongData::load(launch.engine().resources());
    tonkerel::SongCatalogue catalogue(launch.hub(), &data);
    catalogue.initSongStatus();
    return catalogue.listSongsFromData().size();
}

void BM_SongTableLoad(benchmark::State& state) {
    Launch launch;
    for (auto _ : state) {
        const tonkerel::SongData data = tonkerel::SongData::load(launch.engine().resources());
        if (data.listSong().size() != kSongs) state.SkipWithError("the table did not read back");
        benchmark::DoNotOptimize(data);
    }
}

void BM_CatalogueStartFreshStore(benchmark::State& state) {
    Launch launch;
    for (auto _ : state) {
        state.PauseTiming();
        launch.engine().preferences().deleteAll();
        state.ResumeTiming();
        const std::size_t listed = startCatalogue(launch);
        state.PauseTiming();
        if (listed != kSongs || !launch.hub().isSongUnlock("artist-0_song-title-number-0") ||
            launch.hub().isSongUnlock("artist-1_song-title-number-1")) {
            state.SkipWithError("the set-up did not open exactly the free song");
        }
        state.ResumeTiming();
    }
}

void BM_CatalogueStartLaterLaunch(benchmark::State& state) {
    Launch launch;
    startCatalogue(launch);
    for (auto _ : state) {
        if (startCatalogue(launch) != kSongs) state.SkipWithError("the list is incomplete");
    }
}

BENCHMARK(BM_SongTableLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueStartFreshStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueStartLaterLaunch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
