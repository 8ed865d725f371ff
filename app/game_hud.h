// The game screen's heads-up display: the score at the top, the song's name at the bottom, and
// the end of a play handed on. It stands where the main menu will take over.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "gameplay/game_menu_link.h"

namespace engine {
class Text;
}

namespace tonkerel {

class GameHud : public GameMenuLink {
public:
    void setTexts(engine::Text* score, engine::Text* songName) {
        score_ = score;
        songName_ = songName;
    }
    void onGameOver(std::function<void()> handler) { gameOver_ = std::move(handler); }

    void updateScore(int score, bool animate) override;
    void updateBottomInfo(const std::string& songName, const std::string& songId) override;
    void hideGamePanel() override {}
    void showGameOver(const std::string& songName, int score, int stars, const std::string& songId,
                      float speed) override;

    bool over() const { return over_; }

private:
    engine::Text* score_ = nullptr;
    engine::Text* songName_ = nullptr;
    std::function<void()> gameOver_;
    bool over_ = false;
    float baseFontSize_ = 0.0f;
    char digits_[16] = {};
};

}  // namespace tonkerel
