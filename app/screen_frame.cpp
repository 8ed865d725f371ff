#include "app/screen_frame.h"

#include <algorithm>

#include "app/screen_room.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace tonkerel {

void ScreenFrame::fit() {
    engine::RectTransform* rect = engine::RectTransform::of(gameObject());
    if (!canvas || !rect) return;
    const engine::Vec2 screen = canvas->screenSize();
    const float scale = canvas->scaleFactor();
    if ((screen.x == fittedFor_.x && screen.y == fittedFor_.y) || scale <= 0.0f) return;
    fittedFor_ = screen;
    const float spare = maxWidth > 0.0f ? std::max(0.0f, screen.x / scale - maxWidth) : 0.0f;
    rect->sizeDelta.x = -spare;
    if (!belowNotch) return;
    const float inset = room ? ScreenRoom::notchFor(room->screenHasNotch, screen.y) / scale : 0.0f;
    rect->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta.y = -inset;
    rect->setAnchoredPosition({0.0f, -inset * 0.5f});
}

}  // namespace tonkerel
