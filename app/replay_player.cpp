#include "app/replay_player.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"

namespace tonkerel {

namespace {

constexpr engine::Color kLabelColor{1.0f, 0.84f, 0.3f, 0.9f};

}  // namespace

void ReplayPlayer::setup(GameController* game, const GameDataManager* hub,
                         engine::GameObject& canvas,
                         std::function<void(const std::string&)> loadGame) {
    game_ = game;
    hub_ = hub;
    loadGame_ = std::move(loadGame);
    label_ = &engine::UiBuilder::text(canvas, "ReplayLabel", {0.5f, 1.0f}, {0.0f, -190.0f},
                                      {300.0f, 50.0f}, 34.0f, kLabelColor, "\u25CF Replay");
    label_->gameObject().setActive(false);
}

void ReplayPlayer::watch(const ReplayFile& replay) {
    replay_ = replay;
    next_ = 0;
    clock_ = 0.0;
    endAt_ = -1.0;
    const engine::Vec2 screen = engine().input().screenSize;
    scale_ = {screen.x / replay.screen.x, screen.y / replay.screen.y};
    game_->setNextPlay(PlayMode::Watch, {}, replay.draws);
    loadGame_(replay.songId);
    play_ = game_->plays();
    watching_ = game_->mode() == PlayMode::Watch && game_->levelData();
    label_->gameObject().setActive(watching_);
    if (watching_ && onStarted) onStarted();
}

void ReplayPlayer::stop() {
    watching_ = false;
    label_->gameObject().setActive(false);
}

void ReplayPlayer::push(const ScriptEvent& event) {
    engine::Input& input = engine().input();
    const engine::Vec2 at{event.position.x * scale_.x, event.position.y * scale_.y};
    // Counted as happening at the frame it lands in, as a scripted touch is.
    const double stamp =
        input.frameInstant().value_or(engine().time().realtimeSinceStartup()) + 1.0;
    switch (event.kind) {
        case ScriptEvent::Kind::Down:
            input.pressTouch(event.finger, at, stamp);
            break;
        case ScriptEvent::Kind::Move:
            input.moveTouch(event.finger, at, stamp);
            break;
        case ScriptEvent::Kind::Up:
            input.releaseTouch(event.finger, at, stamp);
            break;
        case ScriptEvent::Kind::Cancel:
            input.cancelTouch(event.finger, stamp);
            break;
        case ScriptEvent::Kind::Start:
            game_->pressStart();
            break;
        default:
            break;
    }
}

void ReplayPlayer::lateUpdate() {
    if (!watching_) return;
    // Another song, or the menu: the watching is over.
    if (game_->plays() != play_ || game_->mode() != PlayMode::Watch ||
        (hub_ && hub_->currentScreen != ScreenType::GAME_SCREEN)) {
        stop();
        return;
    }
    const double now = engine().time().realtimeSinceStartup();
    if (game_->state == GameState::GAME_OVER) {
        if (endAt_ < 0.0) endAt_ = now + kEndSeconds;
        if (now >= endAt_) {
            stop();
            if (onEnded) onEnded();
        }
        return;
    }
    if (game_->state == GameState::PLAYING) clock_ += engine().time().deltaTime();
    // What the recorder saw in the next frame lands in it.
    for (; next_ < replay_.events.size() && replay_.events[next_].time <= clock_ + 1e-6; ++next_)
        push(replay_.events[next_]);
}

}  // namespace tonkerel
