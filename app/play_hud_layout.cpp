#include "app/play_hud_layout.h"

#include <algorithm>

#include "app/screen_fitter.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tonkerel {
namespace {

using engine::Vec2;

constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kBottom{0.5f, 0.0f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
// As the game was drawn for a phone, in canvas units from the top or the bottom.
constexpr float kScoreY = 95.0f;
constexpr float kMarksY = 205.0f;
constexpr float kBadgeY = 330.0f;
constexpr float kSongLineY = 28.0f;
constexpr float kBestLineY = 420.0f;
constexpr float kMarkStep = 60.0f;
constexpr float kLaneWidth = 600.0f;
// Beside the lanes: the panels' margin and where their rows hang from the top.
constexpr float kSideMargin = 28.0f;
constexpr float kSideScoreY = 150.0f;
constexpr float kSideMarksY = 270.0f;
constexpr float kSideBadgeY = 420.0f;
constexpr float kSideSongY = 150.0f;
constexpr float kSideBestY = 300.0f;

void place(engine::GameObject* object, Vec2 anchor, Vec2 at, Vec2 size) {
    engine::RectTransform* rect = object ? engine::RectTransform::of(*object) : nullptr;
    if (!rect) return;
    rect->setAnchors(anchor, anchor);
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = size;
    rect->setAnchoredPosition(at);
}

void place(engine::Text* text, Vec2 anchor, Vec2 at, Vec2 size) {
    if (text) place(&text->gameObject(), anchor, at, size);
}

}  // namespace

void PlayHudLayout::lateUpdate() {
    if (!parts_.canvas) return;
    const Vec2 screen = parts_.canvas->screenSize();
    const ScreenRoom::Insets room = room_ ? room_->insets() : ScreenRoom::Insets{};
    if (screen.x == fittedFor_.x && screen.y == fittedFor_.y && room == fittedInsets_) return;
    const float scale = parts_.canvas->scaleFactor();
    if (screen.x <= 0.0f || screen.y <= 0.0f || scale <= 0.0f) return;
    fittedFor_ = screen;
    fittedInsets_ = room;
    const ScreenRoom::Insets units{room.top / scale, room.bottom / scale};
    const float side = (screen.x - ScreenFitter::columnWidth(screen, room)) * 0.5f / scale;
    beside_ = side >= kNarrowestSide;
    if (beside_) {
        layBeside(units, side);
    } else {
        layOverLanes(units);
    }
}

void PlayHudLayout::layOverLanes(ScreenRoom::Insets room) {
    place(parts_.score, kTop, {0.0f, -kScoreY - room.top}, {kLaneWidth, 150.0f});
    if (parts_.score) parts_.score->fontSize = 120.0f;
    for (int k = 0; k < 3; ++k) {
        const float x = kMarkStep * static_cast<float>(k - 1);
        place(parts_.starMarks[static_cast<std::size_t>(k)], kTop, {x, -kMarksY - room.top},
              {50.0f, 50.0f});
        place(parts_.starBadges[static_cast<std::size_t>(k)], kTop, {0.0f, -kBadgeY - room.top},
              {150.0f, 150.0f});
    }
    place(parts_.songLine, kBottom, {0.0f, kSongLineY + room.bottom}, {kLaneWidth, 50.0f});
    if (parts_.songLine) {
        parts_.songLine->wrap = false;
        parts_.songLine->fontSize = 30.0f;
    }
    place(parts_.bestLine, kBottom, {0.0f, kBestLineY}, {kLaneWidth, 60.0f});
    if (parts_.bestLine) parts_.bestLine->fontSize = 40.0f;
}

void PlayHudLayout::layBeside(ScreenRoom::Insets room, float side) {
    const float width = side - 2.0f * kSideMargin;
    const float left = side * 0.5f;
    // A score of five figures fits its panel.
    place(parts_.score, kTopLeft, {left, -kSideScoreY - room.top}, {width, 150.0f});
    if (parts_.score) parts_.score->fontSize = std::min(120.0f, width * 0.36f);
    for (int k = 0; k < 3; ++k) {
        const float x = left + kMarkStep * static_cast<float>(k - 1);
        place(parts_.starMarks[static_cast<std::size_t>(k)], kTopLeft, {x, -kSideMarksY - room.top},
              {50.0f, 50.0f});
        place(parts_.starBadges[static_cast<std::size_t>(k)], kTopLeft,
              {left, -kSideBadgeY - room.top}, {150.0f, 150.0f});
    }
    // The song's name may be long: it wraps over three lines of its panel.
    place(parts_.songLine, kTopRight, {-left, -kSideSongY - room.top}, {width, 130.0f});
    if (parts_.songLine) {
        parts_.songLine->wrap = true;
        parts_.songLine->fontSize = 34.0f;
    }
    place(parts_.bestLine, kTopRight, {-left, -kSideBestY - room.top}, {width, 60.0f});
    if (parts_.bestLine) parts_.bestLine->fontSize = std::min(40.0f, width * 0.11f);
}

}  // namespace tonkerel
