// Keeps the game screen right as the window changes size: the lanes always fill the width of a
// portrait screen; on a wider one the play keeps a 3:4 column in the middle with the background
// around it. The field runs from the top of the room the screen leaves it (below a notch) down
// to the banner, never under either, and the top and bottom lines keep their places within it
// (the canvas's CanvasScaleFitter keeps its texts in place).
#pragma once

#include "app/screen_room.h"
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

    // The lines are taken where the layout put them, for a camera size of `layoutCameraSize`.
    void setup(engine::Camera* camera, engine::GameObject* bottomLine, engine::GameObject* topLine,
               float layoutCameraSize);
    // Where the field may go; without it, the whole screen.
    void useRoom(const ScreenRoom* room) { room_ = room; }
    // The camera size for a screen of this shape.
    static float orthographicSizeFor(float aspect);
    // The play column's width in pixels on a screen of this size with these insets.
    static float columnWidth(engine::Vec2 screen, ScreenRoom::Insets insets);

protected:
    void lateUpdate() override;

private:
    void fit(engine::Vec2 screen, ScreenRoom::Insets insets);

    engine::Camera* camera_ = nullptr;
    engine::GameObject* lines_[2] = {nullptr, nullptr};
    float layoutY_[2] = {0.0f, 0.0f};
    float layoutCameraSize_ = 5.0f;
    const ScreenRoom* room_ = nullptr;
    engine::Vec2 fittedFor_{0.0f, 0.0f};
    ScreenRoom::Insets fittedInsets_;
};

}  // namespace tonkerel
