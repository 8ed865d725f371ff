// A bot play with a full board: the cost of one play frame (controller step, boxes, touch
// resolution, note scheduling, sound commands) and the heap allocations made once the pools
// have filled. Prints its figures; the allocation count over the measured frames must be 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/input_feed.h"
#include "app/play_bot.h"
#include "app/play_field.h"
#include "app/shipped_levels.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "progress/game_data_manager.h"
#include "tests/support/allocation_counter.h"

int main(int argc, char** argv) {
    const int measuredFrames = argc > 1 ? std::atoi(argv[1]) : 10000;
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    char folder[] = "/tmp/tonkerel-bench-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    engine::EngineOptions options;
    options.dataFolder = folder;
    engine::Engine engine(options);
    const double step = 1.0 / 60.0;

    tonkerel::ShippedLevels levels(engine.resources());
    tonkerel::PlayField field = tonkerel::PlayField::build(engine.scene());
    tonkerel::GameController& controller = *field.controller;
    controller.setSongs(&levels);
    field.hub->currentScreen = tonkerel::ScreenType::GAME_SCREEN;
    tonkerel::InputFeed feed(engine.input(), engine.time(), step);
    auto* bot = engine.scene().createObject("PlayBot").addComponent<tonkerel::PlayBot>();
    bot->setup(&controller, &feed, true, {});
    controller.addObserver(bot);
    engine.runFrame(static_cast<float>(step));
    controller.initGame(levels.ids().front());

    auto frame = [&] {
        feed.applyPending(controller);
        engine.runFrame(static_cast<float>(step));
    };
    // Warm up through a few rounds, so every pool and list has reached its size.
    for (int i = 0; i < 60 * 120; ++i) frame();

    const long before = testsupport::allocationCount();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < measuredFrames; ++i) frame();
    const auto end = std::chrono::steady_clock::now();
    const long allocations = testsupport::allocationCount() - before;

    const double micros = std::chrono::duration<double, std::micro>(end - begin).count() / measuredFrames;
    int boxes = 0;
    for (auto* pool : {&controller.shortBoxPool, &controller.longBoxPool, &controller.bonusBoxPool}) {
        boxes += static_cast<int>(pool->activeObjects().size());
    }
    // The frame includes mixing its 1/60 s of sound on the offline device.
    std::printf("play frame: %.2f us per frame over %d frames (round %d, %d boxes on the board, state %s)\n",
                micros, measuredFrames, controller.round, boxes, tonkerel::gameStateName(controller.state));
    std::printf("heap allocations over those frames: %ld\n", allocations);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return allocations == 0 ? 0 : 1;
}
