// Keeps a box's sprites in step with what gameplay decides each frame: the body's fade once a
// long box is full, and the red of a box a practice play saw missed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace tonkerel {

class Box;

class BoxView : public engine::Component {
public:
    static constexpr engine::Color kMissedColor{0.93f, 0.16f, 0.2f, 1.0f};

protected:
    void awake() override;
    void lateUpdate() override;

private:
    static void mark(engine::SpriteRenderer* sprite, engine::Color (&kept)[2], bool missed);

    Box* box_ = nullptr;
    engine::SpriteRenderer* body_ = nullptr;
    engine::SpriteRenderer* longBody_ = nullptr;
    // The look's own colours (top and gradient bottom) of the body and the long body.
    engine::Color bodyColors_[2]{};
    engine::Color longColors_[2]{};
    bool shownMissed_ = false;
};

}  // namespace tonkerel
