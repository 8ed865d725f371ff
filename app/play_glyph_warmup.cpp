#include "app/play_glyph_warmup.h"

#include "app/play_field.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "gameplay/count_down_text.h"
#include "gameplay/game_controller.h"
#include "screens/text_jump.h"

namespace tonkerel {
namespace {

constexpr const char* kDigits = "0123456789";
constexpr const char* kPoints = "+0123456789";
// "Round N", "Endless" and "Bonus Time"; the count-down's seconds and its "Start".
constexpr const char* kMessages = "Round 0123456789EndlessBonus Time";
constexpr const char* kCountdown = "0123456789Start";
constexpr const char* kStar = "\u2605";
// A star's badge pops in from three times its size.
constexpr float kStarPop = 3.0f;

engine::Text* textOf(engine::GameObject* object) {
    return object ? object->getComponent<engine::Text>() : nullptr;
}

// Screen pixels a world unit spans through the play's camera.
float pixelsPerUnit(const engine::Camera* camera) {
    if (!camera || !(camera->orthographicSize() > 0.0f)) return 0.0f;
    return camera->screenSize().y / (2.0f * camera->orthographicSize());
}

// The "+N" labels the boxes carry are pooled: any of them tells their size.
const engine::SpriteRenderer* pointsLabel(const GameController& controller) {
    for (const auto* pool : {&controller.scoreTextPool.freeObjects(), &controller.scoreTextPool.activeObjects()}) {
        for (const engine::Handle<engine::GameObject>& label : *pool) {
            if (label) return label->getComponent<engine::SpriteRenderer>();
        }
    }
    return nullptr;
}

}  // namespace

void PlayGlyphWarmup::update() {
    if (!atlas_ || !field_ || !field_->controller) return;
    // A play's own frames never warm: its texts are mid-jump and mid-pop.
    if (field_->controller->state == GameState::PLAYING) return;
    if (sizesNow() != warmed_) warm();
}

PlayGlyphWarmup::Sizes PlayGlyphWarmup::sizesNow() const {
    const PlayFieldParts& parts = field_->parts;
    const engine::Canvas* canvas =
        field_->canvas ? field_->canvas->getComponent<engine::Canvas>() : nullptr;
    auto size = [](const engine::Text* text) { return text ? text->fontSize : 0.0f; };
    const engine::Text* badge = textOf(parts.starBadges[0]);
    const engine::Text* countdown = parts.countdownText ? parts.countdownText->label() : nullptr;
    const engine::SpriteRenderer* points =
        field_->controller ? pointsLabel(*field_->controller) : nullptr;
    return {canvas ? canvas->scaleFactor() : 0.0f, size(field_->scoreText), size(badge),
            size(parts.messageText), size(countdown),
            points ? points->textHeight * pixelsPerUnit(parts.camera) : 0.0f};
}

void PlayGlyphWarmup::warm() {
    if (!atlas_ || !field_) return;
    warmed_ = sizesNow();
    const float scale = warmed_[0];
    if (!(scale > 0.0f)) return;
    const PlayFieldParts& parts = field_->parts;
    warmText(field_->scoreText, kDigits, 1.0f, TextJump::kGrowth, scale);
    for (engine::GameObject* badge : parts.starBadges)
        warmText(textOf(badge), kStar, 1.0f, kStarPop, scale);
    for (engine::GameObject* mark : parts.starMarks)
        warmText(textOf(mark), kStar, 1.0f, 1.0f, scale);
    warmText(parts.messageText, kMessages, 1.0f, 1.0f, scale);
    if (parts.countdownText) warmText(parts.countdownText->label(), kCountdown, 1.0f, 1.0f, scale);
    warmText(field_->songNameText, "", 1.0f, 1.0f, scale);
    if (warmed_[5] > 0.0f) atlas_->warm(kPoints, warmed_[5], warmed_[5]);
}

void PlayGlyphWarmup::warmText(const engine::Text* text, const char* characters, float fromScale,
                               float toScale, float canvasScale) {
    if (!text) return;
    const float size = text->fontSize * canvasScale;
    atlas_->warm(characters, size * fromScale, size * toScale);
    // What it shows now, too (the song's name, a best score).
    atlas_->warm(text->text(), size, size);
}

}  // namespace tonkerel
