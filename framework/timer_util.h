// Delayed calls as waiting routines.
#pragma once

#include <functional>

#include "engine/routine/routine.h"

namespace tonkerel {

class TimerUtil {
public:
    // Waits `seconds` of scaled game time, then calls `action` when there is one. Start it on the
    // component it belongs to (component.startRoutine(TimerUtil::WaitThen(...))).
    static engine::Routine WaitThen(float seconds, std::function<void()> action);
};

}  // namespace tonkerel
