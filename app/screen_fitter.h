// Keeps the game screen right as the window changes size: the lanes always fill the width of a
// portrait screen; on a wider one the play keeps a 3:4 column in the middle with the background
// around it (the canvas's CanvasScaleFitter keeps its texts in place).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace tonkerel {

class ScreenFitter : public engine::Component {
public:
    // Wider than this, the play stops growing sideways.
    static constexpr float kWidestAspect = 0.75f;

    void setup(engine::Camera* camera, engine::GameObject* bottomLine, engine::GameObject* topLine);
    // The camera size for a screen of this shape.
    static float orthographicSizeFor(float aspect);

protected:
    void lateUpdate() override;

private:
    engine::Camera* camera_ = nullptr;
    engine::GameObject* bottomLine_ = nullptr;
    engine::GameObject* topLine_ = nullptr;
    engine::Vec2 fittedFor_{0.0f, 0.0f};
};

}  // namespace tonkerel
