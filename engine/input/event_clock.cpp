#include "engine/input/event_clock.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

std::once_flag synced;
// Seconds of the fine counter at SDL's tick zero.
std::atomic<double> offset{0.0};

double counterSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

void EventClock::sync() {
    std::call_once(synced, [] {
        // The counter read just before the tick turns over is the millisecond's start.
        const Uint64 first = SDL_GetTicks64();
        double counter = counterSeconds();
        Uint64 ticks = SDL_GetTicks64();
        while (ticks == first) {
            counter = counterSeconds();
            ticks = SDL_GetTicks64();
        }
        offset.store(counter - static_cast<double>(ticks) / 1000.0, std::memory_order_release);
    });
}

double EventClock::now() {
    sync();
    return counterSeconds() - offset.load(std::memory_order_acquire);
}

}  // namespace engine
