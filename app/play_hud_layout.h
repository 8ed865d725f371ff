// Places the game screen's texts for the window's shape. On a phone, or any window with no room
// beside the lanes, the score with its stars hangs from the top of the lanes and the song line
// stands at their foot, as the game was drawn. On a wider window the lanes keep the middle and
// the texts move beside them: the score, its stars and the star that pops as one is earned in a
// panel at their left, the song and its best score in one at their right. Both layouts keep
// clear of a notch and of the banner. Refits whenever the window or that room changes.
// Depends on ScreenRoom, ScreenFitter's column and the engine's UI.
#pragma once

#include <array>

#include "app/screen_room.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Canvas;
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class PlayHudLayout : public engine::Component {
public:
    // Narrower than this (canvas units) beside the lanes, the texts stay over them.
    static constexpr float kNarrowestSide = 260.0f;

    struct Parts {
        engine::Canvas* canvas = nullptr;
        engine::Text* score = nullptr;
        engine::Text* songLine = nullptr;
        std::array<engine::GameObject*, 3> starMarks{};
        std::array<engine::GameObject*, 3> starBadges{};
        // The best score above the start control, made by the scene later; may stay null.
        engine::Text* bestLine = nullptr;
    };

    void setParts(const Parts& parts) { parts_ = parts; }
    void setBestLine(engine::Text* line) {
        parts_.bestLine = line;
        fittedFor_ = {};
    }
    void useRoom(const ScreenRoom* room) { room_ = room; }
    // Whether the texts stand beside the lanes now.
    bool besideTheLanes() const { return beside_; }

protected:
    void lateUpdate() override;

private:
    void layOverLanes(ScreenRoom::Insets room);
    void layBeside(ScreenRoom::Insets room, float side);

    Parts parts_;
    const ScreenRoom* room_ = nullptr;
    engine::Vec2 fittedFor_{0.0f, 0.0f};
    ScreenRoom::Insets fittedInsets_;
    bool beside_ = false;
};

}  // namespace tonkerel
