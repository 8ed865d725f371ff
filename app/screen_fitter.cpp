#include "app/screen_fitter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "gameplay/game_constants.h"

namespace tonkerel {

void ScreenFitter::setup(engine::Camera* camera, engine::GameObject* bottomLine,
                         engine::GameObject* topLine, float layoutCameraSize) {
    camera_ = camera;
    lines_[0] = bottomLine;
    lines_[1] = topLine;
    for (int i = 0; i < 2; ++i)
        layoutY_[i] = lines_[i] ? lines_[i]->transform().localPosition().y : 0.0f;
    layoutCameraSize_ = layoutCameraSize;
}

float ScreenFitter::orthographicSizeFor(float aspect) {
    return GameConstants::kVisibleWidth * 0.5f / std::min(std::max(aspect, 0.1f), kWidestAspect);
}

float ScreenFitter::columnWidth(engine::Vec2 screen, ScreenRoom::Insets insets) {
    const float fieldHeight = std::max(1.0f, screen.y - insets.top - insets.bottom);
    return std::max(1.0f, std::min(screen.x, fieldHeight * kWidestAspect));
}

void ScreenFitter::lateUpdate() {
    if (!camera_) return;
    const engine::Vec2 screen = camera_->screenSize();
    const ScreenRoom::Insets insets = room_ ? room_->insets() : ScreenRoom::Insets{};
    if (screen.x == fittedFor_.x && screen.y == fittedFor_.y && insets == fittedInsets_) return;
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    fittedFor_ = screen;
    fittedInsets_ = insets;
    fit(screen, insets);
}

void ScreenFitter::fit(engine::Vec2 screen, ScreenRoom::Insets insets) {
    // The column's width shows the lanes' 6.25 units; the rest follows at the same scale.
    const float unitsPerPixel = GameConstants::kVisibleWidth / columnWidth(screen, insets);
    camera_->setOrthographicSize(screen.y * 0.5f * unitsPerPixel);
    // The field's middle, not the screen's, sits at the world's origin.
    engine::Transform& eye = camera_->transform();
    engine::Vec3 at = eye.localPosition();
    at.y = (insets.top - insets.bottom) * 0.5f * unitsPerPixel;
    eye.setLocalPosition(at);
    // The lines keep their places in the field, as the controller's own start-up fit does.
    const float fieldHalf =
        std::max(1.0f, screen.y - insets.top - insets.bottom) * 0.5f * unitsPerPixel;
    const float scale = layoutCameraSize_ > 0.0f ? fieldHalf / layoutCameraSize_ : 1.0f;
    for (int i = 0; i < 2; ++i) {
        if (!lines_[i]) continue;
        engine::Vec3 position = lines_[i]->transform().localPosition();
        position.y = layoutY_[i] * scale;
        lines_[i]->transform().setLocalPosition(position);
    }
}

}  // namespace tonkerel
