#include "app/game_hud.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"

namespace tonkerel {

void GameHud::updateScore(int score, bool animate) {
    if (!score_) return;
    std::snprintf(digits_, sizeof digits_, "%d", score);
    score_->setText(digits_);
    if (baseFontSize_ == 0.0f) baseFontSize_ = score_->fontSize;
    if (!animate || !engine::Engine::hasCurrent()) return;
    // The score animation: every point makes the number jump a little and settle.
    engine::TweenManager& tweens = engine::Engine::current().tweens();
    engine::Text* text = score_;
    const float base = baseFontSize_;
    tweens.stopAll(text);
    tweens.value(text, base * 1.18f, base, 0.18f).ease(engine::Ease::OutQuad).onUpdate([text](float size) {
        text->fontSize = size;
    });
}

void GameHud::updateBottomInfo(const std::string& songName, const std::string&) {
    if (songName_) songName_->setText(songName);
}

void GameHud::showGameOver(const std::string&, int, int, const std::string&, float) {
    over_ = true;
    if (gameOver_) gameOver_();
}

}  // namespace tonkerel
