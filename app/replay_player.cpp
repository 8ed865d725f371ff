#include "app/replay_player.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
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
    // Top left, clear of the score, the stars and the lanes' texts.
    label_ = &engine::UiBuilder::text(canvas, "ReplayLabel", {0.0f, 1.0f}, {100.0f, -48.0f},
                                      {180.0f, 44.0f}, 30.0f, kLabelColor, "\u25CF Replay");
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

std::optional<ReplayFile::FieldMap> ReplayPlayer::fieldMapOf(const engine::Camera* camera) {
    if (!camera) return std::nullopt;
    const engine::Vec3 origin = camera->screenToWorldPoint({0.0f, 0.0f});
    const engine::Vec3 unit = camera->screenToWorldPoint({1.0f, 1.0f});
    if (unit.x == origin.x || unit.y == origin.y) return std::nullopt;
    return ReplayFile::FieldMap{unit.x - origin.x, origin.x, unit.y - origin.y, origin.y};
}

engine::Vec2 ReplayPlayer::placed(engine::Vec2 recorded) const {
    const std::optional<ReplayFile::FieldMap> now = fieldMapOf(game_->parts().camera);
    if (!replay_.field || !now) return {recorded.x * scale_.x, recorded.y * scale_.y};
    const ReplayFile::FieldMap& then = *replay_.field;
    const float worldX = recorded.x * then.scaleX + then.offsetX;
    const float worldY = recorded.y * then.scaleY + then.offsetY;
    return {(worldX - now->offsetX) / now->scaleX, (worldY - now->offsetY) / now->scaleY};
}

void ReplayPlayer::push(const ScriptEvent& event) {
    engine::Input& input = engine().input();
    const engine::Vec2 at = placed(event.position);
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
