// What the song list costs with 10,000 and 100,000 songs: building the list of every song (the
// notice walk, the frontier, the rows in sight filled), one search keystroke (from the whole
// catalogue, and one that narrows the previous results), and, with 1,000 songs, the heap
// allocations of scrolling frames once the visible cells exist. Goals at 10,000 songs: at most
// 5 ms for the list and 2 ms for a keystroke, no worse than ten times that at 100,000, and no
// allocation in a scrolling frame. The panel is the menu's own, on a 1080 x 1920 screen; the
// store lives in a temporary folder under $TMPDIR (default /tmp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/song_menu_panel.h"
#include "bench/support/generated_song_table.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/recycling_list_view.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "progress/song_data.h"
#include "screens/song_list_controller.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr int kScrollSongs = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// An engine on a temporary data folder with `songs` built-in songs, the hub with the first
// `open` songs played (two stars each) and open, and the menu's song panel on a canvas, shown.
class Menu {
public:
    Menu(int songs, int open)
        : data_(tonkerel::SongData::fromJsonText(bench::GeneratedSongTable::json(songs))) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tonkerel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        engine::EngineOptions options;
        options.dataFolder = root_ / "data";
        options.audio = engine::AudioMode::None;
        engine_ = std::make_unique<engine::Engine>(options);
        engine_->input().screenSize = {1080.0f, 1920.0f};
        engine::Scene& scene = engine_->scene();
        hub_ = scene.createObject("GameDataManager").addComponent<tonkerel::GameDataManager>();
        catalogue_ = std::make_unique<tonkerel::SongCatalogue>(*hub_, &data_);
        {
            engine::Preferences::Batch batch(engine_->preferences());
            for (int i = 0; i < open; ++i) {
                const std::string& id = data_.listSong()[static_cast<std::size_t>(i)].id;
                hub_->setSongStatus(id, 1);
                hub_->saveHighScoreStar(id, 2);
                hub_->saveHighScore(id, 1000 + i);
            }
        }
        engine::GameObject& canvas = scene.createObject("Canvas");
        canvas.addComponent<engine::CanvasScaler>();
        canvas.addComponent<engine::Canvas>();
        scene.createObject("EventSystem").addComponent<engine::EventSystem>();
        panel_ = &tonkerel::SongMenuPanel::build(canvas, {catalogue_.get(), hub_, &data_, {}});
        panel_->gameObject().setActive(true);
        list().loadListSong(tonkerel::SongListController::kAllSongs, false);
        frame();
    }
    ~Menu() {
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    void frame() { engine_->runFrame(kFrame); }
    tonkerel::SongListController& list() { return panel_->controller(); }
    engine::RecyclingListView& view() { return *panel_->list(); }
    engine::InputField& field() { return *panel_->searchField(); }

private:
    std::filesystem::path root_;
    tonkerel::SongData data_;
    std::unique_ptr<engine::Engine> engine_;
    tonkerel::GameDataManager* hub_ = nullptr;
    std::unique_ptr<tonkerel::SongCatalogue> catalogue_;
    tonkerel::SongMenuPanel* panel_ = nullptr;
};

// The list of every song as the tab builds it, with the player's frontier after `open` songs
// (all of them open: the walk never finds the notice). Arguments: songs, open.
void BM_AllSongsList(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        menu.list().loadListSong(tonkerel::SongListController::kAllSongs, true);
        benchmark::DoNotOptimize(menu.list().displayedSongs().data());
    }
    state.counters["rows"] = static_cast<double>(menu.list().displayedSongs().size());
}
BENCHMARK(BM_AllSongsList)
    ->Args({10000, 10})
    ->Args({10000, 300})
    ->Args({10000, 10000})
    ->Args({100000, 300})
    ->Args({100000, 100000})
    ->Unit(benchmark::kMillisecond);

// One keystroke that changes the text's start: the whole catalogue is searched and the rows in
// sight refilled.
void BM_SearchKeystrokeFromAllSongs(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)), 300);
    const std::string texts[2] = {"number 1", "number 2"};
    int next = 0;
    for (auto _ : state) {
        menu.field().setText(texts[next]);
        menu.list().searchSong();
        next ^= 1;
    }
    state.counters["rows"] = static_cast<double>(menu.list().displayedSongs().size());
}
BENCHMARK(BM_SearchKeystrokeFromAllSongs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One keystroke that extends the previous text: only the previous results are searched.
void BM_SearchKeystrokeNarrowing(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)), 300);
    for (auto _ : state) {
        state.PauseTiming();
        menu.field().setText("number 1");
        menu.list().searchSong();
        state.ResumeTiming();
        menu.field().setText("number 12");
        menu.list().searchSong();
    }
    state.counters["rows"] = static_cast<double>(menu.list().displayedSongs().size());
}
BENCHMARK(BM_SearchKeystrokeNarrowing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Frames of a steady scroll down the list of every song, after one pass has made the cells:
// the heap allocations per frame, apart for the frames in which a row came into the margin the
// list keeps ready (so a cell was refilled) and those in which none did, and for frames that do
// not scroll at all.
void BM_ScrollFrames(benchmark::State& state) {
    Menu menu(kScrollSongs, 300);
    engine::RecyclingListView& view = menu.view();
    const float step = 24.0f;
    const auto pass = [&](const auto& eachFrame) {
        view.setScrollOffset(0.0f);
        menu.frame();
        for (float offset = 0.0f; offset < view.maxScrollOffset(); offset += step) {
            const int first = view.firstVisibleRow();
            const int last = view.lastVisibleRow();
            const long before = testsupport::allocationCount();
            view.setScrollOffset(offset);
            menu.frame();
            eachFrame(testsupport::allocationCount() - before,
                      first != view.firstVisibleRow() || last != view.lastVisibleRow());
        }
    };
    pass([](long, bool) {});
    long still = testsupport::allocationCount();
    for (int i = 0; i < 600; ++i)
        menu.frame();
    still = testsupport::allocationCount() - still;

    long rowFrames = 0;
    long rowAllocations = 0;
    long otherFrames = 0;
    long otherAllocations = 0;
    for (auto _ : state) {
        pass([&](long made, bool newRow) {
            (newRow ? rowFrames : otherFrames) += 1;
            (newRow ? rowAllocations : otherAllocations) += made;
        });
    }
    const auto perFrame = [](long allocations, long frames) {
        return frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    };
    state.counters["frames"] = static_cast<double>(rowFrames + otherFrames);
    state.counters["allocs_per_row_frame"] = perFrame(rowAllocations, rowFrames);
    state.counters["allocs_per_other_frame"] = perFrame(otherAllocations, otherFrames);
    state.counters["allocs_per_still_frame"] = perFrame(still, 600);
    state.counters["cells"] = view.activeCellCount() + view.spareCellCount();
}
BENCHMARK(BM_ScrollFrames)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
