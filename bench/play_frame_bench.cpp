// A bot play with a full board: the cost of one play frame (controller step, boxes, touch
// resolution, note scheduling, sound commands) and the heap allocations made once the pools
// have filled. Prints its figures; the allocation count over the measured frames must be 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bot_play.h"
#include "tests/support/allocation_counter.h"

int main(int argc, char** argv) {
    const int measuredFrames = argc > 1 ? std::atoi(argv[1]) : 10000;
    bench::BotPlay play;
    play.start();
    // Warm up through a few rounds, so every pool and list has reached its size.
    for (int i = 0; i < 60 * 120; ++i) play.frame();

    const long before = testsupport::allocationCount();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < measuredFrames; ++i) play.frame();
    const auto end = std::chrono::steady_clock::now();
    const long allocations = testsupport::allocationCount() - before;

    const double micros = std::chrono::duration<double, std::micro>(end - begin).count() / measuredFrames;
    tonkerel::GameController& controller = play.controller();
    std::size_t boxes = 0;
    for (auto* pool : {&controller.shortBoxPool, &controller.longBoxPool, &controller.bonusBoxPool}) {
        boxes += pool->activeObjects().size();
    }
    // The frame includes mixing its 1/60 s of sound on the offline device.
    std::printf("play frame: %.2f us per frame over %d frames (round %d, %zu boxes on the board, state %s)\n",
                micros, measuredFrames, controller.round, boxes, tonkerel::gameStateName(controller.state));
    std::printf("heap allocations over those frames: %ld\n", allocations);
    return allocations == 0 ? 0 : 1;
}
