// The game screen laid out in code, as the main scene has it: the camera, the board with its
// four lanes, the bottom and top lines, the countdown and message texts, the star badges and
// marks, one background per star level, the start control, the fail display and the templates
// the pools build boxes, labels, touch effects and sound players from; and the game's sound
// effects with the button melody, which plays through the controller's piano players.
#pragma once

#include <functional>

#include "gameplay/game_controller.h"

namespace engine {
class Scene;
class Text;
class CanvasScaler;
}

namespace tonkerel {

class ButtonMelody;
class GameAudio;
class GameDataManager;
class KeyboardLanes;
class PlayHudLayout;
class ScreenRoom;

struct PlayField {
    // Layout in world units at the camera size the scene is drawn for; the controller rescales
    // the lines to the real screen at start.
    static constexpr float kLayoutCameraSize = 5.0f;
    static constexpr float kBottomLineY = -4.5f;
    static constexpr float kTopLineY = 5.0f;
    static constexpr float kFirstRowY = -1.4f;
    static constexpr float kLaneXs[4] = {-2.34375f, -0.78125f, 0.78125f, 2.34375f};

    GameController* controller = nullptr;
    GameDataManager* hub = nullptr;
    GameAudio* audio = nullptr;
    ButtonMelody* melody = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* songNameText = nullptr;
    KeyboardLanes* keyboard = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    // The room the field and its texts fit in (the scene gives it the ads and the notch), and
    // what places the texts in it.
    ScreenRoom* room = nullptr;
    PlayHudLayout* hud = nullptr;
    PlayFieldParts parts;

    // `setupHub` assigns the hub's start-up work before the hub wakes and runs it.
    static PlayField build(engine::Scene& scene, const std::function<void(GameDataManager&)>& setupHub = {});

private:
    // The canvas over the board: score, song name, start control, stars, countdown, message.
    static void buildGameUi(PlayField& field);
};

}  // namespace tonkerel
