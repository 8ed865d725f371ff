// Keeps a box's sprites in step with what gameplay decides each frame: the body's fade once a
// long box is full.
#pragma once

#include "engine/core/component.h"

namespace engine {
class SpriteRenderer;
}

namespace tonkerel {

class Box;

class BoxView : public engine::Component {
protected:
    void awake() override;
    void lateUpdate() override;

private:
    Box* box_ = nullptr;
    engine::SpriteRenderer* body_ = nullptr;
};

}  // namespace tonkerel
