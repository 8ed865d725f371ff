// Plays of shipped songs through the whole frame as the game runs it: the main scene, its
// input through the headless feed and bot, the sound mixed on the frame clock, the headless
// report, and the draw through an offscreen window; over two rounds and their bonus passes,
// the stars, a revival, the endless phase and the last game over, and over long boxes with
// many notes. No frame that starts and ends with the play running may allocate; a failure
// says which frames did and where.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/frame_painter.h"
#include "app/headless_options.h"
#include "app/input_feed.h"
#include "app/main_scene.h"
#include "app/play_bot.h"
#include "app/play_glyph_warmup.h"
#include "app/play_report.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_result_controller.h"
#include "progress/game_data_manager.h"
#include "screens/main_menu_controller.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_dir.h"

namespace {

using tonkerel::GameState;

// Where the first allocations of the measured frames were made.
struct Trace {
    std::size_t size = 0;
    int depth = 0;
    std::array<void*, 12> at{};
};
std::array<Trace, 4> traces;
std::atomic<int> traced{0};
std::atomic<bool> tracing{false};

void traceAllocation(std::size_t size) {
    if (!tracing.load(std::memory_order_relaxed)) return;
    const int slot = traced.fetch_add(1, std::memory_order_relaxed);
    if (slot >= static_cast<int>(traces.size())) return;
    traces[slot].size = size;
    traces[slot].depth = backtrace(traces[slot].at.data(), static_cast<int>(traces[slot].at.size()));
}

// The trace's functions, files and lines, read by addr2line from the addresses' offsets into
// their binaries, from the allocation up to this test.
std::string describe(const Trace& trace) {
    std::string text = std::to_string(trace.size) + " bytes at\n";
    for (int i = 2; i < trace.depth; ++i) {
        Dl_info info{};
        if (!dladdr(trace.at[i], &info) || !info.dli_fname) continue;
        const auto offset = reinterpret_cast<std::uintptr_t>(trace.at[i]) -
                            reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
        char command[1024];
        std::snprintf(command, sizeof command, "addr2line -C -f -p -e '%s' 0x%zx </dev/null 2>/dev/null",
                      info.dli_fname, static_cast<std::size_t>(offset));
        std::string line = "  " + std::string(info.dli_fname) + "+" + std::to_string(offset) + "\n";
        if (FILE* pipe = popen(command, "r")) {
            char buffer[512];
            if (std::fgets(buffer, sizeof buffer, pipe) && buffer[0] != '?') line = "  " + std::string(buffer);
            pclose(pipe);
        }
        text += line;
        if (line.find("TestBody") != std::string::npos) break;  // the rest is the test runner
    }
    return text;
}

// The main scene with an offscreen window drawing every frame, and the headless runner's
// report, feed and bot.
class PlayFrameAllocationTest : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 60.0;

    void SetUp() override {
        engine::EngineOptions engineOptions;
        engineOptions.dataFolder = dir.path() / "data";
        engineOptions.audio = engine::AudioMode::Offline;
        engine = std::make_unique<engine::Engine>(engineOptions);
        main.emplace(*engine, tonkerel::MainSceneOptions{});

        engine::WindowOptions windowOptions;
        windowOptions.width = 270;
        windowOptions.height = 480;
        windowOptions.highDpi = false;
        windowOptions.offscreen = true;
        windowOptions.forceSoftware = true;
        window = engine::Window::create(windowOptions);
        ASSERT_NE(window, nullptr);
        window->pollEvents(*engine);
        main->useTextMetrics(&window->textMetrics());
        window->renderer().setTextureLibrary(&engine->textures());
        engine::Scene* scene = &engine->scene();
        engine::Camera* camera = main->field.parts.camera;
        window->setFrameDrawer(
            [scene, camera](engine::DrawList& list) { tonkerel::FramePainter::paint(*scene, *camera, list); });
        auto* warmup = scene->createObject("PlayGlyphWarmup").addComponent<tonkerel::PlayGlyphWarmup>();
        warmup->setup(&window->renderer().glyphs(), &main->field);
        warmup->warm();
        engine->setDrawHook([this] { window->drawFrame(); });
    }
    void TearDown() override {
        testsupport::setAllocationHook(nullptr);
        if (engine) engine->setDrawHook({});
        engine.reset();
        main.reset();
    }

    // Plays `song` as its row does, the bot letting the boxes numbered in `miss` go, until the
    // result shows or `maxFrames` have run; after the first revival the bot declines the next.
    void play(const std::string& song, std::set<int> miss, int maxFrames) {
        tonkerel::GameController& controller = *main->field.controller;
        report = std::make_unique<tonkerel::PlayReport>(engine->time(), song, 1);
        main->reportTo(*report);
        feed = std::make_unique<tonkerel::InputFeed>(engine->input(), engine->time(), kStep);
        auto* bot = engine->scene().createObject("PlayBot").addComponent<tonkerel::PlayBot>();
        bot->setup(&controller, feed.get(), true, std::move(miss));
        bot->setReviveChoice(tonkerel::HeadlessOptions{}.revive);
        controller.addObserver(bot);

        engine->runFrame(static_cast<float>(kStep));
        main->menu->loadNewGame(song);
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder before any frame is measured
        testsupport::setAllocationHook(traceAllocation);
        const tonkerel::GameResultController& result = *main->dialogs.controller;
        for (int i = 0; i < maxFrames && !result.isShowGameResult(); ++i) {
            const bool wasRunning = controller.state == GameState::PLAYING;
            if (!wasRunning && tonkerel::GameDataManager::instance()->revivalCount > 0)
                bot->setReviveChoice(tonkerel::ReviveChoice::No);
            tracing = wasRunning;
            const int tracedBefore = traced.load();
            const long before = testsupport::allocationCount();
            window->pollEvents(*engine);
            feed->applyPending(controller);
            engine->runFrame(static_cast<float>(kStep));
            const long made = testsupport::allocationCount() - before;
            tracing = false;
            if (!wasRunning || controller.state != GameState::PLAYING) {
                traced = tracedBefore;  // the game over's own frame may allocate
                continue;
            }
            ++runningFrames;
            if (made == 0) continue;
            if (++allocatingFrames <= 20)
                frameList += ' ' + std::to_string(engine->time().frameCount()) + "(" + std::to_string(made) + ")";
        }
        testsupport::setAllocationHook(nullptr);
    }

    void expectNoAllocatingFrame() const {
        std::string where;
        for (int i = 0; i < std::min<int>(traced.load(), static_cast<int>(traces.size())); ++i)
            where += describe(traces[i]);
        EXPECT_EQ(allocatingFrames, 0) << "frames (allocations) of the running play:" << frameList << "\n" << where;
    }

    testsupport::TempDir dir;
    // Declared before the engine: the scene points into it until the engine is gone.
    std::optional<tonkerel::MainScene> main;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<tonkerel::PlayReport> report;
    std::unique_ptr<tonkerel::InputFeed> feed;
    long runningFrames = 0;
    int allocatingFrames = 0;
    std::string frameList;
};

// Box 70 is missed in the second round and revived; box 150, in the endless phase, ends the play.
TEST_F(PlayFrameAllocationTest, NoFrameAllocatesThroughRoundsBonusPassesStarsARevivalAndTheEndlessPhase) {
    play(main->firstSongId(), {70, 150}, 12000);
    const tonkerel::GameController& controller = *main->field.controller;
    EXPECT_TRUE(main->dialogs.controller->isShowGameResult()) << "the play ended on its result";
    EXPECT_EQ(tonkerel::GameDataManager::instance()->revivalCount, 1);
    EXPECT_EQ(controller.stars, 3);
    EXPECT_GE(controller.round, 4) << "the play reached the endless phase";
    EXPECT_GT(runningFrames, 3000);
    int revivals = 0;
    const nlohmann::json played = report->finish(controller);
    for (const nlohmann::json& event : played["events"])
        revivals += event["type"] == "revival" ? 1 : 0;
    EXPECT_EQ(revivals, 1) << "the report kept the play's events";
    expectNoAllocatingFrame();
}

// Its long boxes carry more notes than a box has dots made for it up front.
TEST_F(PlayFrameAllocationTest, NoFrameAllocatesWhileLongBoxesWithManyNotesAreHeld) {
    play("bach_air-on-the-g-string", {}, 2400);
    EXPECT_GT(runningFrames, 2000);
    expectNoAllocatingFrame();
}

}  // namespace
