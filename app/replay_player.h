// Plays a kept play back: the song starts in the watch mode with the play's random draws, and
// the play's touches and start go into the engine's input frame by frame on the same clock
// the recorder stamped them by, so the board sees them exactly where the player's fingers
// were (scaled to this window when its size differs). The notes sound as they did; a
// "Replay" label stays up meanwhile. When the watched play is over the menu comes back.
// Depends on GameController, ReplayFile and the engine's input and UI.
#pragma once

#include <functional>
#include <string>

#include "app/replay_file.h"
#include "engine/core/component.h"

namespace engine {
class Camera;
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class GameController;
class GameDataManager;

class ReplayPlayer : public engine::Component {
public:
    // How long the end of a watched play stays up before the menu comes back.
    static constexpr double kEndSeconds = 2.5;

    // The label goes on `canvas`; `loadGame` starts a song as the menu does; the hub tells
    // when the menu is back.
    void setup(GameController* game, const GameDataManager* hub, engine::GameObject& canvas,
               std::function<void(const std::string&)> loadGame);
    void watch(const ReplayFile& replay);
    // How the camera maps screen pixels onto the board now; nothing without a camera.
    static std::optional<ReplayFile::FieldMap> fieldMapOf(const engine::Camera* camera);
    bool isWatching() const { return watching_; }
    const ReplayFile& replay() const { return replay_; }
    // A watched play has started.
    std::function<void()> onStarted;
    // The watched play has ended.
    std::function<void()> onEnded;

protected:
    void lateUpdate() override;

private:
    void push(const ScriptEvent& event);
    // Where a recorded touch lands on this window.
    engine::Vec2 placed(engine::Vec2 recorded) const;
    void stop();

    GameController* game_ = nullptr;
    const GameDataManager* hub_ = nullptr;
    engine::Text* label_ = nullptr;
    std::function<void(const std::string&)> loadGame_;
    ReplayFile replay_;
    bool watching_ = false;
    int play_ = 0;
    std::size_t next_ = 0;
    double clock_ = 0.0;
    double endAt_ = -1.0;
    engine::Vec2 scale_{1.0f, 1.0f};
};

}  // namespace tonkerel
