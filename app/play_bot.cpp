#include "app/play_bot.h"

#include "app/input_feed.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "gameplay/box.h"
#include "gameplay/game_constants.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"

namespace tonkerel {

void PlayBot::setup(GameController* controller, InputFeed* feed, bool tapBoxes, std::set<int> miss) {
    controller_ = controller;
    feed_ = feed;
    tapBoxes_ = tapBoxes;
    miss_ = std::move(miss);
    fingers_.reserve(16);
}

void PlayBot::onPassStarted(bool, int) {
    passBase_ = spawned_;
    ++pass_;
}

void PlayBot::onSpawn(int, int, BoxKind, float) { ++spawned_; }

void PlayBot::onGameOver(GameOverCause) {
    // The box it let go is played after a revival.
    if (!miss_.empty() && *miss_.begin() <= spawned_) miss_.erase(miss_.begin());
}

void PlayBot::lateUpdate() {
    if (!controller_ || !feed_) return;
    pressStartWhenShown();
    answerRevivalOffer();
    pickFromMenu();
    if (!tapBoxes_) return;
    releaseFinished();
    if (controller_->isPlaying() && controller_->elapsed > GameConstants::kCountdownSeconds) tapDueBoxes();
}

void PlayBot::pressStartWhenShown() {
    engine::GameObject* start = controller_->parts().startButton;
    const bool waiting = controller_->state == GameState::PREPARING || controller_->state == GameState::GAME_OVER;
    // Under the menu (a song's level still on its way) the control is out of reach.
    const GameDataManager* hub = GameDataManager::instance();
    const bool onGameScreen = !hub || hub->currentScreen == ScreenType::GAME_SCREEN;
    if (start && start->activeSelf() && waiting && onGameScreen) feed_->push({0.0, ScriptEvent::Kind::Start});
}

void PlayBot::pickFromMenu() {
    const GameDataManager* hub = GameDataManager::instance();
    if (pick_ <= 0 || !hub || hub->currentScreen != ScreenType::MAIN_MENU_SCREEN) {
        onMenu_ = 0.0f;
        return;
    }
    onMenu_ += engine().time().unscaledDeltaTime();
    if (onMenu_ < kMenuThinkSeconds) return;
    ScriptEvent play{0.0, ScriptEvent::Kind::PlaySong, pick_};
    feed_->push(play);
    // One pick a visit to the menu.
    onMenu_ = -1e9f;
}

void PlayBot::answerRevivalOffer() {
    if (!offer_) offer_ = scene().find("ButtonRevive");
    if (!offer_ || !offer_->activeInHierarchy()) {
        offerSeen_ = 0.0f;
        answered_ = false;
        return;
    }
    offerSeen_ += engine().time().unscaledDeltaTime();
    if (answered_ || offerSeen_ < kReviveThinkSeconds || reviveChoice_ == ReviveChoice::Timeout) return;
    answered_ = true;
    ScriptEvent tap{0.0, ScriptEvent::Kind::Tap};
    tap.control = reviveChoice_ == ReviveChoice::Yes ? "ButtonRevive" : "ButtonNoThanks";
    feed_->push(tap);
}

void PlayBot::releaseFinished() {
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = *it;
        ++f.framesDown;
        const bool gone = !f.box->isAlive() || !f.box->gameObject().activeSelf() || f.box->index != f.boxIndex;
        // A long box is held until its top passes the finger, so the notes near its top sound
        // too (it scores a little before that).
        const bool passed = !gone && f.box->getTopAnchor() <= f.worldY;
        const bool done = f.holdsLong ? (gone || passed || !f.box->holding) : f.framesDown >= 2;
        if (!done && controller_->isPlaying()) {
            ++it;
            continue;
        }
        feed_->push({0.0, ScriptEvent::Kind::Up, f.id, {f.x, f.y}});
        it = fingers_.erase(it);
    }
}

bool PlayBot::isTargeted(const Box& box) const {
    for (const Finger& f : fingers_) {
        if (f.box == &box && f.boxIndex == box.index && f.pass == pass_) return true;
    }
    return false;
}

void PlayBot::tapDueBoxes() {
    const float bottom = controller_->bottomLine->transform().localPosition().y;
    for (ObjectPool* pool : {&controller_->longBoxPool, &controller_->shortBoxPool, &controller_->bonusBoxPool}) {
        for (const auto& handle : pool->activeObjects()) {
            Box* box = handle ? handle->getComponent<Box>() : nullptr;
            if (!box || box->touched || isTargeted(*box)) continue;
            if (miss_.count(passBase_ + box->index)) continue;
            if (box->transform().position().y > bottom + kTapMargin) continue;
            tap(*box);
        }
    }
}

void PlayBot::tap(Box& box) {
    const engine::Vec3 at = box.transform().position();
    const engine::Camera* camera = controller_->parts().camera;
    const engine::Vec2 screen =
        camera ? camera->worldToScreenPoint({at.x, at.y + kFingerHeight, 0.0f}) : engine::Vec2{at.x, at.y};
    Finger finger;
    finger.id = nextFinger_;
    nextFinger_ = (nextFinger_ + 1) % 10;
    finger.box = &box;
    finger.boxIndex = box.index;
    finger.pass = pass_;
    finger.holdsLong = box.isLong();
    finger.x = screen.x;
    finger.y = screen.y;
    finger.worldY = at.y + kFingerHeight;
    fingers_.push_back(finger);
    feed_->push({0.0, ScriptEvent::Kind::Down, finger.id, screen});
}

}  // namespace tonkerel
