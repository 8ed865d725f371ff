// The player's reduced motion, and the one way every animation of the game follows it. A move
// (a slide, a pop, a rise, a jump in size) is started through move(): as asked, or with reduced
// motion standing at its end for the same time, so what waits for it (a popup's opening, a
// screen's hiding) keeps its timing. A pop of one graphic adds fadeIn(), which only runs with
// reduced motion: the graphic fades in at its own size where it would have popped. Screens and
// sheets of many graphics have no shared opacity: with reduced motion they come and go in place.
// Depends on the engine's tweens.
#pragma once

#include <type_traits>
#include <utility>

#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_graphic.h"

namespace tonkerel {

class Motion {
public:
    static bool reduced() { return reduced_; }
    static void setReduced(bool reduced) { reduced_ = reduced; }

    // Where a move's thing is put before its tween first runs.
    template <class T>
    static T startOf(T from, std::type_identity_t<T> to) {
        return reduced_ ? to : from;
    }

    template <engine::TweenValue T>
    static engine::TweenManager::TweenBuilder<T> move(engine::TweenManager& tweens, const void* target, T from,
                                                      std::type_identity_t<T> to, float seconds) {
        return tweens.value<T>(target, reduced_ ? to : from, to, seconds);
    }

    // With reduced motion, `graphic` fades in from clear to opaque over `seconds`; otherwise
    // nothing. On real time (a dialog over a stopped play) when asked.
    static void fadeIn(engine::TweenManager& tweens, const void* target, engine::UiGraphic* graphic, float seconds,
                       bool realTime = false) {
        if (!reduced_ || !graphic) return;
        graphic->color.a = 0.0f;
        tweens.value<float>(target, 0.0f, 1.0f, seconds)
            .ease(engine::Ease::Linear)
            .realTime(realTime)
            .onUpdate([graphic](float alpha) { graphic->color.a = alpha; });
    }

private:
    static bool reduced_;
};

}  // namespace tonkerel
