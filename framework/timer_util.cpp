#include "framework/timer_util.h"

namespace tonkerel {

engine::Routine TimerUtil::WaitThen(float seconds, std::function<void()> action) {
    co_await engine::waitSeconds(seconds);
    if (action) action();
}

}  // namespace tonkerel
