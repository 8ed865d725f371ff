// With reduced motion a bonus box's coin does not fly to the score: it is not drawn while it is
// away from its place on the box, and the box fades with it. Depends on PlayLook's style.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace tonkerel {

class BonusCoinView : public engine::Component {
protected:
    void awake() override;
    void lateUpdate() override;

private:
    engine::GameObject* coin_ = nullptr;
    engine::SpriteRenderer* sprite_ = nullptr;
    engine::Vec3 rest_{};
};

}  // namespace tonkerel
