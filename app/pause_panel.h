// The pause panel of a play: over the stopped board, "Paused" with Resume (the play goes on
// after the 3-2-1 count of a resume), Restart and Menu. It shows whenever the play on the game
// screen stands paused (P, Escape or the window losing the focus) and goes once it does not.
// Its buttons click with the interface's own sound, never a piano note, so nothing of the
// song sounds while the play is paused.
// Depends on GameController, GameDataManager (which screen is up) and the dialogs' look.
#pragma once

#include <functional>

#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class GameController;
class GameDataManager;

class PausePanel : public engine::Component {
public:
    // Laid out on `canvas` as "PausePanel", hidden; both must outlive it.
    static PausePanel& build(engine::GameObject& canvas, GameController& game,
                             const GameDataManager& hub);

    bool isShown() const;
    engine::Button* resumeButton() const { return resume_; }

    std::function<void()> onRestart;
    std::function<void()> onMenu;
    // The panel opened (for the report).
    std::function<void()> onShown;

protected:
    void lateUpdate() override;

private:
    GameController* game_ = nullptr;
    const GameDataManager* hub_ = nullptr;
    engine::GameObject* panel_ = nullptr;
    engine::Button* resume_ = nullptr;
};

}  // namespace tonkerel
