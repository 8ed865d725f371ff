// What the play asks of the main menu: the score and song shown beside the board, hiding the
// game panel as a play starts, and taking over when a play ends. The main menu implements it;
// headless runs and tests plug in their own.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace tonkerel {

class GameMenuLink {
public:
    virtual ~GameMenuLink() = default;
    virtual void updateScore(int score, bool animate) = 0;
    virtual void updateBottomInfo(const std::string& songName, const std::string& songId) = 0;
    virtual void hideGamePanel() = 0;
    virtual void showGameOver(const std::string& songName, int score, int stars,
                              const std::string& songId, float speed) = 0;
    // Where the score is shown, in world units (bonus coins fly there).
    virtual engine::Vec3 scoreTextPosition() const { return {0.0f, 4.5f, 0.0f}; }
};

}  // namespace tonkerel
