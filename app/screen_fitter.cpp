#include "app/screen_fitter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "gameplay/game_constants.h"

namespace tonkerel {

void ScreenFitter::setup(engine::Camera* camera, engine::GameObject* bottomLine, engine::GameObject* topLine) {
    camera_ = camera;
    bottomLine_ = bottomLine;
    topLine_ = topLine;
}

float ScreenFitter::orthographicSizeFor(float aspect) {
    return GameConstants::kVisibleWidth * 0.5f / std::min(std::max(aspect, 0.1f), kWidestAspect);
}

void ScreenFitter::lateUpdate() {
    if (!camera_) return;
    const engine::Vec2 screen = camera_->screenSize();
    if (screen.x == fittedFor_.x && screen.y == fittedFor_.y) return;
    fittedFor_ = screen;
    const float oldSize = camera_->orthographicSize();
    const float newSize = orthographicSizeFor(camera_->aspect());
    camera_->setOrthographicSize(newSize);
    // The lines keep their place on the screen, as the controller's own start-up fit does.
    const float ratio = oldSize > 0.0f ? newSize / oldSize : 1.0f;
    for (engine::GameObject* line : {bottomLine_, topLine_}) {
        if (line) line->transform().setLocalPosition(line->transform().localPosition() * ratio);
    }
}

}  // namespace tonkerel
