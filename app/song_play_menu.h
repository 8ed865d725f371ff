// A song's own menu, opened from the ⋯ control of its row (or M on the focused row): practise
// it at 50 %, 75 % or 100 % of its speed from any of its sections (the level's segments), watch
// its best play, export that play to a file or import one. It sits over the song list on a
// backdrop that takes every touch; Close or the back key shuts it.
// Depends on the engine's UI and the dialogs' look; what its controls do is set by the scene.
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

class SongPlayMenu : public engine::Component {
public:
    static SongPlayMenu& build(engine::GameObject& canvas);

    // Opens for the song with `segments` sections; Watch best and Export wait for a kept play.
    void open(const std::string& songId, const std::string& title, int segments, bool hasBest);
    void close();
    bool isOpen() const;
    const std::string& songId() const { return songId_; }
    int speedChoice() const { return speed_; }
    int section() const { return section_; }
    engine::Button* practiceButton() const { return practice_; }

    std::function<void(const std::string& songId, float speedFactor, int section)> onPractice;
    std::function<void(const std::string& songId)> onWatch;
    std::function<void(const std::string& songId)> onExport;
    std::function<void(const std::string& songId)> onImport;
    std::function<void()> onShown;

private:
    void chooseSpeed(int choice);
    void moveSection(int by);

    engine::GameObject* panel_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* sectionText_ = nullptr;
    std::array<engine::Button*, 3> speeds_{};
    engine::Button* practice_ = nullptr;
    engine::Button* watch_ = nullptr;
    engine::Button* export_ = nullptr;
    std::string songId_;
    int segments_ = 1;
    int speed_ = 2;
    int section_ = 0;
};

}  // namespace tonkerel
