// Keeps a screen that covers the canvas (the song menu, the shop, the ranks) whole at any window
// shape: below a notch, its rectangle gives up the strip above the safe area at the top, so its
// header and close control stay where a finger can reach them; and on a wide window it keeps to
// a readable width in the middle instead of stretching its rows across the whole window. It
// refits whenever the window changes. Depends on ScreenRoom and the engine's canvas.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Canvas;
}

namespace tonkerel {

class ScreenRoom;

class ScreenFrame : public engine::Component {
public:
    // Wide enough for a song row with room to spare, in canvas units.
    static constexpr float kReadableWidth = 1100.0f;

    const ScreenRoom* room = nullptr;
    const engine::Canvas* canvas = nullptr;
    // Whether it covers the canvas from the top down (else only its width is kept).
    bool belowNotch = true;
    // 0: as wide as the canvas.
    float maxWidth = 0.0f;

    void fit();

protected:
    void lateUpdate() override { fit(); }

private:
    engine::Vec2 fittedFor_{0.0f, 0.0f};
};

}  // namespace tonkerel
