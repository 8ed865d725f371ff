#include "gameplay/box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/tween/tween_manager.h"
#include "gameplay/game_constants.h"
#include "gameplay/game_controller.h"
#include "gameplay/object_pool.h"

namespace tonkerel {
namespace {

constexpr engine::Vec3 kCoinRest{0.0f, 0.462f, 0.0f};

void show(engine::GameObject* part, bool visible) {
    if (part) part->setActive(visible);
}

}  // namespace

void Box::setInfo(GameController* owner, ObjectPool* ownPool) {
    controller = owner;
    pool = ownPool;
}

bool Box::isBonus() const { return num == GameController::bonusNum; }

bool Box::isLong() const {
    return num >= 2 && !isBonus() && height >= GameConstants::kLongBoxThreshold;
}

BoxKind Box::kind() const {
    if (isBonus()) return BoxKind::Bonus;
    if (num == 1 || height < GameConstants::kLongBoxThreshold) {
        return num >= 2 ? BoxKind::MultiShort : BoxKind::Short;
    }
    return BoxKind::Long;
}

void Box::initBox(int spawnIndex, int cellNum, float speed, float /*length*/,
                  std::vector<NoteInfo>* mainNotes, std::vector<NoteInfo>* extras,
                  const engine::Vec3& position) {
    delayDone = false;
    noteDelay = 0.0f;
    index = spawnIndex;
    num = cellNum;
    cellSpeed = speed;
    notes = mainNotes;
    extraNotes = extras;
    transform().setLocalPosition(position);
    scoreLabel = nullptr;
    show(parts_.body, true);
    show(parts_.dotContainer, true);
    bodyAlpha = 1.0f;
    // The fresh life starts now rather than a step later, so a box spawned and tapped in the
    // same frame keeps its tap.
    touched = scored = holding = false;
    if (parts_.animator) parts_.animator->play(isBonus() ? "BoxBonusInit" : "BoxInit");
}

void Box::setScaleBox(float boxHeight, int cellNum) {
    height = boxHeight;
    num = cellNum;
    if (!isLong()) {
        transform().setLocalScale({kShortWidth, GameConstants::kTileHeight, 1.0f});
        return;
    }
    show(parts_.longBody, true);
    if (parts_.body) parts_.body->transform().setLocalScale({kShortWidth, boxHeight, 1.0f});
    if (parts_.longBody) {
        parts_.longBody->transform().setLocalScale({kShortWidth, boxHeight - 2.3f, 1.0f});
    }
    for (engine::GameObject* dot : dots_) dot->setActive(false);
    setHoldBar(0.0f);
    show(parts_.holdBar, false);
    show(parts_.holdHead, false);
}

void Box::setHoldBar(float barHeight) {
    barHeight_ = barHeight;
    if (parts_.holdBar) parts_.holdBar->transform().setLocalScale({1.0f, std::max(barHeight, 0.0f), 1.0f});
}

bool Box::touchedBox(float relY, float boardY) {
    if (touched) return false;
    if (isLong() && relY >= kLongCatchHeight) return false;
    if (parts_.animator) parts_.animator->play(isBonus() ? "BoxDestroyBonus" : "BoxDestroy");
    if (isBonus() && parts_.coin) flyCoin();
    touched = true;
    tapOffset = relY;
    tapBoxY = transform().localPosition().y;
    tapBoardY = boardY;
    if (isLong()) {
        setHoldBar(relY + 0.5f);
        headY_ = std::min(height - kHeadMargin, relY + 0.5f);
        if (parts_.holdHead) parts_.holdHead->transform().setLocalPosition({0.0f, headY_, 1.0f});
        holding = true;
        layOutDots();
        if (height <= barHeight_ + kHoldFinishMargin) {
            touchEnd();
            finishHold();
        }
    } else if (num >= 2 && !isBonus()) {
        autoSound = true;
    }
    return true;
}

void Box::flyCoin() {
    engine::GameObject* coin = parts_.coin;
    engine::TweenManager& tweens = engine().tweens();
    tweens.stopAll(coin);
    const engine::Vec3 from = coin->transform().position();
    const engine::Vec3 to = controller ? controller->scoreTextPosition() : from;
    tweens.value(coin, from, to, 0.75f)
        .onUpdate([coin](engine::Vec3 p) { coin->transform().setPosition(p); })
        .onComplete([coin] { coin->transform().setLocalPosition(kCoinRest); });
}

void Box::prewarmDots(int count) {
    if (!parts_.makeDot || !parts_.dotContainer) return;
    while (static_cast<int>(dots_.size()) < count) {
        engine::GameObject* dot = parts_.makeDot(*parts_.dotContainer);
        dot->setActive(false);
        dots_.push_back(dot);
    }
}

void Box::layOutDots() {
    std::size_t used = 0;
    auto place = [this, &used](const NoteInfo& note) {
        if (used == dots_.size()) {
            if (!parts_.makeDot || !parts_.dotContainer) return;
            dots_.push_back(parts_.makeDot(*parts_.dotContainer));
        }
        engine::GameObject* dot = dots_[used++];
        const bool inside = note.sizeY > 0.15f && note.sizeY <= height;
        dot->setActive(inside);
        if (inside) dot->transform().setLocalPosition({0.0f, note.sizeY, 1.0f});
    };
    if (notes) std::for_each(notes->begin(), notes->end(), place);
    if (extraNotes) std::for_each(extraNotes->begin(), extraNotes->end(), place);
    for (std::size_t i = used; i < dots_.size(); ++i) dots_[i]->setActive(false);
}

void Box::longTouchedBox(float relY) {
    if (scored || !isLong()) return;
    show(parts_.holdBar, true);
    show(parts_.holdHead, true);
    const float step = controller ? controller->speed * engine().time().deltaTime() : 0.0f;
    setHoldBar(barHeight_ < height ? barHeight_ + step : height);
    if (headY_ <= height - kHeadMargin) {
        headY_ += step;
        if (parts_.holdHead) parts_.holdHead->transform().setLocalPosition({0.0f, headY_, 1.0f});
    }
    heldMax = std::max(heldMax, relY);
    for (std::size_t i = static_cast<std::size_t>(lastDotTouched + 1); i < dots_.size(); ++i) {
        engine::GameObject* dot = dots_[i];
        if (!dot->activeSelf() || dot->transform().localPosition().y > barHeight_) continue;
        if (auto* animator = dot->getComponent<engine::Animator>()) animator->setTrigger("Touch");
        lastDotTouched = static_cast<int>(i);
    }
    if (height <= barHeight_ + kHoldFinishMargin) {
        touchEnd();
        finishHold();
    }
}

void Box::finishHold() {
    show(parts_.holdHead, false);
    show(parts_.dotContainer, false);
    show(parts_.longBody, false);
    engine().tweens().stopAll(&bodyAlpha);
    engine().tweens().value(&bodyAlpha, bodyAlpha, 0.3f, 0.3f).onUpdate([this](float a) {
        bodyAlpha = a;
    });
}

int Box::calculateScore() const {
    if (num == 1) return 1;
    if (isBonus()) return 5;
    return static_cast<int>(std::ceil(heldMax / GameConstants::kTileHeight));
}

void Box::touchEnd() {
    if (!touched || scored) return;
    const int points = calculateScore();
    if (controller) {
        controller->updateScore(controller->score + points);
        if (isLong()) controller->playAddScoreText(*this, points);
    }
    scored = true;
}

void Box::calculateDelay() {
    if (delayDone || !controller) return;
    delayDone = true;
    controller->calculateDelay(*this);
}

void Box::getListNotes(float relY, NoteChord& out) {
    out.clear();
    if (!notes) return;
    const float reach = std::fabs(relY) - tapOffset;
    for (NoteInfo& note : *notes) {
        if (note.played || note.sizeY > reach) continue;
        note.played = true;
        out.add(&note);
    }
}

void Box::getListNotesTrack2(float relY, NoteChord& out) {
    out.clear();
    if (!extraNotes) return;
    const float reach = std::fabs(relY);
    for (NoteInfo& note : *extraNotes) {
        if (note.played || note.sizeY > reach) continue;
        note.played = true;
        out.add(&note);
    }
}

void Box::update() {
    if (!controller || !controller->isPlaying()) return;
    soundDueNotes();
    checkLines();
}

void Box::soundDueNotes() {
    const float boardY = controller->board->transform().localPosition().y;
    if (autoSound) {
        getListNotes(tapBoardY - boardY, scratch_);
        if (!scratch_.empty()) {
            if (GameConstants::autoplay) calculateDelay();
            controller->playListSound(scratch_, *this, false);
        }
    }
    if (touched) {
        getListNotesTrack2(tapBoardY - boardY - tapOffset, scratch_);
        if (!scratch_.empty()) controller->playListSound(scratch_, *this, true);
    }
}

void Box::checkLines() {
    if (!enteredTop && controller->isTriggerEnterTop(*this)) {
        enteredTop = true;
        controller->countBoxInScreen();
    }
    if (!reachedBottom && controller->isTriggerEnterBottom1(*this)) {
        reachedBottom = true;
        if (GameConstants::autoplay) {
            controller->tapBox(*this, 0.0f);
            autoSound = true;
        } else if (!touched && controller->isPlaying() && !isBonus()) {
            controller->showPreGameOverByNoteOver(*this, isLong());
            return;
        }
    }
    if (!leftBottom && controller->isTriggerExitBottom1(*this)) {
        leftBottom = true;
        if (GameConstants::autoplay) {
            heldMax = height;
            touchEnd();
        }
        endMoving();
    }
}

void Box::clearLife() {
    lastDotTouched = -1;
    enteredTop = reachedBottom = leftBottom = false;
    touched = holding = scored = missed = false;
    num = 0;
    cellSpeed = 0.0f;
    tapOffset = tapBoardY = heldMax = 0.0f;
}

void Box::endMoving() {
    gameObject().setActive(false);
    if (pool) pool->release(&gameObject());
    autoSound = false;
    engine::GameObject* label = scoreLabel;
    scoreLabel = nullptr;
    if (controller) {
        controller->countBoxPass();
        if (label) controller->releaseScoreLabel(label);
    }
    clearLife();
}

void Box::reset() {
    autoSound = false;
    scoreLabel = nullptr;
    clearLife();
}

void Box::showBoxSelectedFail(GameController* owner, const engine::Vec3& scale,
                              const engine::Vec3& position) {
    gameObject().setActive(true);
    transform().setLocalScale(scale);
    transform().setPosition(position);
    if (parts_.animator) parts_.animator->play("BoxSelectedFail");
    startRoutine(failDisplay(owner));
}

engine::Routine Box::failDisplay(GameController* owner) {
    co_await engine::waitSeconds(2.0);
    gameObject().setActive(false);
    if (owner) owner->gameOver();
}

float Box::getTopAnchor() const { return transform().position().y + height; }

float Box::getTopAnchorLocal() const { return transform().localPosition().y + height; }

std::string Box::getLog() const {
    const std::string separator = "=============================================";
    std::string log = separator + " \nNum :: " + std::to_string(num) +
                      "\nSpeed :: " + std::to_string(cellSpeed);
    auto list = [&log](const std::vector<NoteInfo>* source) {
        if (!source) return;
        for (const NoteInfo& note : *source) {
            log += "\n NoteId :: " + std::to_string(note.noteId) +
                   " - length :: " + std::to_string(note.noteLength);
        }
    };
    list(notes);
    log += "\n" + separator;
    list(extraNotes);
    return log;
}

}  // namespace tonkerel
