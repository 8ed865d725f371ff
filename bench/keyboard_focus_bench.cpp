// What the keyboard focus costs on the main scene as the game builds it (540 x 960): a still
// menu frame with the ring on the focused row, against the same frame with the focus switched
// off; a frame in which Tab looks the menu over for its controls; and a frame of a running play
// (the boxes playing themselves), where nothing has the focus and the screen is looked over
// every few frames, with and without the focus. Goals: a still menu frame and a play frame at
// most 10 us dearer with the focus (0.06 % of a 60 Hz frame), a Tab frame under 1 ms, and not
// one allocation more in play frames. The data folder is a temporary one under $TMPDIR.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/main_scene.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "framework/keyboard_focus.h"
#include "gameplay/game_constants.h"
#include "gameplay/game_controller.h"
#include "screens/main_menu_controller.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The main scene on a fresh data folder, shown on its menu for a few seconds.
class Game {
public:
    Game() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tonkerel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        engine::EngineOptions options;
        options.dataFolder = root_ / "data";
        options.audio = engine::AudioMode::None;
        engine_ = std::make_unique<engine::Engine>(options);
        main_.emplace(*engine_, tonkerel::MainSceneOptions{});
        frame();
        main_->menu->showMainMenu();
        for (int i = 0; i < 180; ++i)
            frame();
    }
    ~Game() {
        engine_.reset();
        main_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    void frame() { engine_->runFrame(kFrame); }
    void tap(engine::Key key) {
        const double now = engine_->time().realtimeSinceStartup();
        engine_->input().pressKey(key, now);
        frame();
        engine_->input().releaseKey(key, now);
    }
    tonkerel::MainScene& main() { return *main_; }

private:
    std::filesystem::path root_;
    std::optional<tonkerel::MainScene> main_;
    std::unique_ptr<engine::Engine> engine_;
};

void BM_StillMenuFrame(benchmark::State& state) {
    Game game;
    game.main().keyboardFocus->setEnabled(state.range(0) != 0);
    for (auto _ : state)
        game.frame();
    state.SetLabel(state.range(0) ? "with the focus" : "focus off");
}
BENCHMARK(BM_StillMenuFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Each iteration is a Tab frame and the release frame after it.
void BM_TabOnTheMenu(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        game.tap(engine::Key::Tab);
        game.frame();
    }
}
BENCHMARK(BM_TabOnTheMenu)->Unit(benchmark::kMicrosecond);

// The boxes play themselves, so the play runs on for the whole measure.
void BM_PlayFrame(benchmark::State& state) {
    tonkerel::GameConstants::autoplay = true;
    Game game;
    game.main().keyboardFocus->setEnabled(state.range(0) != 0);
    game.main().menu->loadNewGame(game.main().firstSongId());
    game.frame();
    game.main().field.controller->pressStart();
    for (int i = 0; i < 300; ++i)
        game.frame();
    const long before = testsupport::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        game.frame();
        ++frames;
    }
    state.counters["allocations"] = static_cast<double>(testsupport::allocationCount() - before);
    state.counters["playing"] = game.main().field.controller->isPlaying() ? 1.0 : 0.0;
    state.counters["frames"] = static_cast<double>(frames);
    tonkerel::GameConstants::autoplay = false;
}
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(0)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
