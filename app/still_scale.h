// Holds an object at its own size while the player asks for reduced motion, whatever tween
// would pop it (the star badges' entrance): late in the frame, after the tweens have moved it.
// Depends on PlayLook's style.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tonkerel {

class StillScale : public engine::Component {
public:
    engine::Vec3 rest{1.0f, 1.0f, 1.0f};

protected:
    void lateUpdate() override;
};

}  // namespace tonkerel
