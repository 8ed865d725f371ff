// Calls put off to the next frame, for the house networks: a real network answers a load some
// time later, never inside the call that asked, and ours keep that shape. Calls still waiting
// are dropped when their owner goes. Depends on the engine's routine scheduler.
#pragma once

#include <functional>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {
class RoutineScheduler;
}

namespace tonkerel {

class NextFrameCalls {
public:
    explicit NextFrameCalls(engine::RoutineScheduler& routines) : routines_(&routines) {}
    ~NextFrameCalls() { cancelAll(); }
    NextFrameCalls(const NextFrameCalls&) = delete;
    NextFrameCalls& operator=(const NextFrameCalls&) = delete;

    void post(std::function<void()> call);
    void cancelAll();

private:
    engine::RoutineScheduler* routines_;
    std::vector<engine::RoutineHandle> waiting_;
};

}  // namespace tonkerel
