#include "engagement/next_frame_calls.h"

#include <algorithm>
#include <utility>

#include "engine/routine/routine_scheduler.h"

namespace tonkerel {
namespace {

engine::Routine callNextFrame(std::function<void()> call) {
    co_await engine::nextFrame();
    call();
}

}  // namespace

void NextFrameCalls::post(std::function<void()> call) {
    std::erase_if(waiting_, [this](engine::RoutineHandle h) { return !routines_->isRunning(h); });
    waiting_.push_back(routines_->start(callNextFrame(std::move(call))));
}

void NextFrameCalls::cancelAll() {
    for (engine::RoutineHandle handle : waiting_)
        routines_->stop(handle);
    waiting_.clear();
}

}  // namespace tonkerel
