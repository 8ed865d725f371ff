// The end-of-play dialogs laid out in code on the game canvas, over the game UI: the revival
// offer (score, best, stars, a draining ring around the seconds left, "Watch ad to revive" and
// "No thanks") and the result (song, big score, best, speed, rank, stars popping in, "Replay"
// and "Menu"). Each sits on a dim backdrop that takes every touch, so the board under it stays
// still. The GameResultController on the dialogs' root drives both; replay and the way back to
// the menu are hooks the scene sets after building.
// Depends on GameResultController and the engine's UI.
#pragma once

#include <functional>
#include <memory>

#include "gameplay/game_result_controller.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace tonkerel {

class GameAudio;
class GameController;

struct ResultDialogs {
    // An action set after build: copies of the dialogs share it, so the buttons made in build()
    // call whatever is set later. Unset, a press does nothing.
    class Hook {
    public:
        Hook& operator=(std::function<void()> action) {
            *action_ = std::move(action);
            return *this;
        }
        void operator()() const {
            if (*action_) (*action_)();
        }
        explicit operator bool() const { return static_cast<bool>(*action_); }

    private:
        std::shared_ptr<std::function<void()>> action_ = std::make_shared<std::function<void()>>();
    };

    GameResultController* controller = nullptr;
    engine::GameObject* revivalPanel = nullptr;
    engine::GameObject* resultPanel = nullptr;
    engine::Button* reviveButton = nullptr;
    engine::Button* noThanksButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* menuButton = nullptr;
    // Beside "Menu": shares a picture of the result ("ButtonShare").
    engine::Button* shareButton = nullptr;
    Hook onReplay;
    Hook onMenu;

    // Both panels start hidden, on top of what the canvas already holds.
    static ResultDialogs build(engine::GameObject& canvas, GameController* game, GameAudio* audio);

private:
    static void buildRevivalPanel(ResultDialogs& dialogs, engine::GameObject& root,
                                  GameResultParts& parts);
    static void buildResultPanel(ResultDialogs& dialogs, engine::GameObject& root,
                                 GameResultParts& parts);
};

}  // namespace tonkerel
