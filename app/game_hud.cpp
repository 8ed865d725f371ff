#include "app/game_hud.h"

#include <cstdio>

#include "engine/ui/text.h"

namespace tonkerel {

void GameHud::updateScore(int score, bool) {
    if (!score_) return;
    std::snprintf(digits_, sizeof digits_, "%d", score);
    score_->setText(digits_);
}

void GameHud::updateBottomInfo(const std::string& songName, const std::string&) {
    if (songName_) songName_->setText(songName);
}

void GameHud::showGameOver(const std::string&, int, int, const std::string&, float) {
    over_ = true;
    if (gameOver_) gameOver_();
}

}  // namespace tonkerel
