// What the catalogue costs a launch with 10,000 and 100,000 built-in songs: reading the song
// table, the one-time status set-up on a fresh store (every song's stars, status and ads read,
// the free song opened, the set-up version written) and the first catalogue list, against the
// same work on a later launch, when the set-up is skipped. Goals at 10,000 songs: at most 20 ms
// for the fresh launch and 10 ms for a later one; at 100,000 no worse than ten times that. The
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

// A temporary content folder with the table and a data folder, an engine on them and the hub.
class Launch {
public:
    explicit Launch(int songs) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tonkerel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "content");
        std::ofstream(root_ / "content" / "song_table.json")
            << bench::GeneratedSongTable::json(songs, 2);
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

// The catalogue part of a launch: the table and the catalogue, which live as long as the game.
struct Started {
    tonkerel::SongData data;
    std::unique_ptr<tonkerel::SongCatalogue> catalogue;
    std::size_t listed = 0;  // the songs the first list shows
};

std::unique_ptr<Started> startCatalogue(Launch& launch) {
    auto started = std::make_unique<Started>();
    started->data = tonkerel::SongData::load(launch.engine().resources());
    started->catalogue = std::make_unique<tonkerel::SongCatalogue>(launch.hub(), &started->data);
    started->catalogue->initSongStatus();
    started->listed = started->catalogue->listSongsFromData().size();
    return started;
}

// A launch that is over: freeing what it built is not part of a start.
void endLaunch(benchmark::State& state, std::unique_ptr<Started>& started) {
    state.PauseTiming();
    started.reset();
    state.ResumeTiming();
}

void BM_SongTableLoad(benchmark::State& state) {
    const auto songs = static_cast<std::size_t>(state.range(0));
    Launch launch(static_cast<int>(songs));
    for (auto _ : state) {
        auto data = std::make_unique<tonkerel::SongData>(
            tonkerel::SongData::load(launch.engine().resources()));
        if (data->listSong().size() != songs) state.SkipWithError("the table did not read back");
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}

void BM_CatalogueStartFreshStore(benchmark::State& state) {
    const auto songs = static_cast<std::size_t>(state.range(0));
    Launch launch(static_cast<int>(songs));
    for (auto _ : state) {
        state.PauseTiming();
        launch.engine().preferences().deleteAll();
        state.ResumeTiming();
        std::unique_ptr<Started> started = startCatalogue(launch);
        state.PauseTiming();
        if (started->listed != songs || !launch.hub().isSongUnlock("artist-0_song-title-number-0") ||
            launch.hub().isSongUnlock("artist-1_song-title-number-1")) {
            state.SkipWithError("the set-up did not open exactly the free song");
        }
        state.ResumeTiming();
        endLaunch(state, started);
    }
}

void BM_CatalogueStartLaterLaunch(benchmark::State& state) {
    const auto songs = static_cast<std::size_t>(state.range(0));
    Launch launch(static_cast<int>(songs));
    startCatalogue(launch);
    for (auto _ : state) {
        std::unique_ptr<Started> started = startCatalogue(launch);
        if (started->listed != songs) state.SkipWithError("the list is incomplete");
        endLaunch(state, started);
    }
}

BENCHMARK(BM_SongTableLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueStartFreshStore)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueStartLaterLaunch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
