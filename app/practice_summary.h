// The end of a practice: the song's sections that were practised, each with the boxes missed
// and the wrong taps in it (the worst marked), and Again (the same practice once more) and
// Menu. It shows once a practice play has been played through, on the game screen.
// Depends on GameController (the practice's counts), GameDataManager and the dialogs' look.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class GameController;
class GameDataManager;

class PracticeSummary : public engine::Component {
public:
    // The sections one card lists; later ones are summed on the last line.
    static constexpr int kShownSegments = 8;

    static PracticeSummary& build(engine::GameObject& canvas, GameController& game,
                                  const GameDataManager& hub);

    bool isShown() const;
    engine::Button* againButton() const { return again_; }
    // The lines as shown: "Section 2: 3 missed, 1 wrong tap", ...
    const std::string& headline() const { return headline_; }

    std::function<void()> onAgain;
    std::function<void()> onMenu;
    std::function<void()> onShown;

protected:
    void lateUpdate() override;

private:
    void fill();

    GameController* game_ = nullptr;
    const GameDataManager* hub_ = nullptr;
    engine::GameObject* panel_ = nullptr;
    engine::Button* again_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* total_ = nullptr;
    std::array<engine::Text*, kShownSegments> lines_{};
    std::string headline_;
};

}  // namespace tonkerel
