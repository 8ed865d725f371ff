#include "app/play_recorder.h"

#include "app/replay_player.h"
#include "app/replay_store.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"

namespace tonkerel {

void PlayRecorder::setup(GameController* game, ReplayStore* store) {
    game_ = game;
    store_ = store;
    replay_.events.reserve(kReservedEvents);
    game_->addObserver(this);
}

void PlayRecorder::beginPlay() {
    play_ = game_->plays();
    recording_ = game_->mode() == PlayMode::Normal && game_->levelData();
    pending_ = recording_;
    ending_ = false;
    started_ = false;
    clock_ = 0.0;
    replay_.events.clear();
    if (!recording_) return;
    replay_.songId = game_->songId();
    replay_.levelFingerprint = game_->levelData()->fingerprint;
    replay_.draws = game_->playDraws();
    replay_.screen = engine().input().screenSize;
    replay_.field = ReplayPlayer::fieldMapOf(game_->parts().camera);
    replay_.score = 0;
}

void PlayRecorder::add(ScriptEvent::Kind kind, int finger, engine::Vec2 position) {
    ScriptEvent event;
    event.time = clock_;
    event.kind = kind;
    event.finger = finger;
    event.position = position;
    replay_.events.push_back(event);
}

void PlayRecorder::update() {
    if (!game_) return;
    if (game_->plays() != play_) beginPlay();
    if (!recording_) return;
    for (const engine::Touch& touch : engine().input().touches()) {
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                add(ScriptEvent::Kind::Down, touch.fingerId, touch.position);
                break;
            case engine::TouchPhase::Moved:
                add(ScriptEvent::Kind::Move, touch.fingerId, touch.position);
                break;
            case engine::TouchPhase::Ended:
                add(ScriptEvent::Kind::Up, touch.fingerId, touch.position);
                break;
            case engine::TouchPhase::Canceled:
                add(ScriptEvent::Kind::Cancel, touch.fingerId, touch.position);
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
}

void PlayRecorder::lateUpdate() {
    if (ending_) recording_ = ending_ = false;
    if (recording_ && game_->state == GameState::PLAYING) clock_ += engine().time().deltaTime();
}

void PlayRecorder::onStateChanged(GameState, GameState to) {
    // What the fingers do once the play has failed changes nothing of it.
    if (recording_ && to == GameState::PRE_GAME_OVER) ending_ = true;
}

void PlayRecorder::onPassStarted(bool bonus, int round) {
    // The start control's press: the first song pass of the play.
    if (!recording_ || bonus || round != 1 || started_) return;
    started_ = true;
    add(ScriptEvent::Kind::Start, 0, {});
}

void PlayRecorder::onGameOver(GameOverCause) {
    if (!pending_) return;
    pending_ = recording_ = false;
    // A revival's play goes on through an ad, which a replay cannot repeat: a replay ends at
    // the play's first game over.
    const GameDataManager* hub = GameDataManager::instance();
    if (!store_ || (hub && hub->revivalCount > 0) || game_->score <= 0) return;
    replay_.score = game_->score;
    if (store_->keepIfBetter(replay_) && onKept) onKept(replay_);
}

}  // namespace tonkerel
