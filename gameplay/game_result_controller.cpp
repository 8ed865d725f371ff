#include "gameplay/game_result_controller.h"

#include <algorithm>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "framework/motion.h"
#include "framework/text_format.h"
#include "gameplay/game_audio.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_state.h"

namespace tonkerel {
namespace {

constexpr const char* kRevivalDialog = "revival";
constexpr const char* kResultDialog = "result";

void setText(engine::Text* label, const std::string& text) {
    if (label) label->setText(text);
}

void setActive(engine::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

// The shortest text that reads back as the same number: 1.2, 0.8, 2.
std::string numberText(float value) {
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
}

}  // namespace

void GameResultController::setParts(const GameResultParts& parts) {
    parts_ = parts;
    for (int k = 0; k < kStarCount; ++k) {
        const engine::GameObject* image = parts_.starImages[static_cast<std::size_t>(k)];
        starFullScale_[static_cast<std::size_t>(k)] =
            image ? image->transform().localScale() : engine::Vec3{1.0f, 1.0f, 1.0f};
    }
}

void GameResultController::setPanel(engine::GameObject* panel, const char* name, bool open) {
    if (!panel) {
        engine::Log::error(std::string("The ") + name + " dialog has no panel to show");
        return;
    }
    const bool was = panel->activeSelf();
    panel->setActive(open);
    if (was != open && onDialog) onDialog(name, open);
}

void GameResultController::setController(GameController* controller) {
    controller_ = controller;
}

void GameResultController::setAudio(GameAudio* audio) {
    audio_ = audio;
}

bool GameResultController::isShowRevivalDialog() const {
    return parts_.revivalPanel && parts_.revivalPanel->activeSelf();
}

bool GameResultController::isShowGameResult() const {
    return parts_.resultPanel && parts_.resultPanel->activeSelf();
}

void GameResultController::setTimerFill(float amount) {
    if (parts_.revivalTimer) parts_.revivalTimer->fillAmount = std::max(amount, 0.0f);
}

void GameResultController::showRevivalDialog(const std::string& name, int newScore, int newBest,
                                             int starCount, float playSpeed) {
    songName = name;
    score = newScore;
    best = newBest;
    stars = starCount;
    speed = playSpeed;
    setPanel(parts_.revivalPanel, kRevivalDialog, true);

    revivalLeft = static_cast<float>(revivalSeconds);
    setTimerFill(1.0f);
    setText(parts_.revivalScoreText, "Score: " + std::to_string(score));
    setText(parts_.revivalBestText, "Best: " + std::to_string(best));
    for (int k = 1; k <= kStarCount; ++k) {
        setActive(parts_.revivalStarMarks[static_cast<std::size_t>(k - 1)], stars >= k);
    }
    if (parts_.revivalCountText) {
        parts_.revivalCountText->startCount(revivalSeconds, nullptr, [this] {
            hideRevivalDialog();
            showGameResult();
        });
    }
}

void GameResultController::hideRevivalDialog() {
    revivalLeft = 0.0f;
    // The count lives on the panel and would stand still anyway; ending it makes sure a hidden
    // offer can never open the result later.
    if (parts_.revivalCountText) parts_.revivalCountText->cancel();
    setPanel(parts_.revivalPanel, kRevivalDialog, false);
}

void GameResultController::update() {
    if (revivalLeft <= 0.0f) return;
    revivalLeft -= engine().time().unscaledDeltaTime();
    setTimerFill(revivalLeft / static_cast<float>(revivalSeconds));
}

void GameResultController::showAdsRewardToRevival() {
    engine::Handle<GameResultController> self(this);
    Action onSuccess = [self] {
        if (self) self->grantRevival();
    };
    Action onFail = [self] {
        if (self) self->afterFailedAd();
    };
    if (!showRewardedAd) {
        engine::Log::warning("No rewarded ads are wired in; the revival offer counts as declined");
        onFail();
        return;
    }
    showRewardedAd(std::move(onSuccess), std::move(onFail));
}

void GameResultController::grantRevival() {
    if (GameController* controller = controller_.get()) {
        controller->revival();
    } else {
        engine::Log::error("A revival was granted but the result dialogs have no game controller");
    }
}

// The ad may answer long after it was asked for: only a play still waiting at its game over,
// with no result open yet, moves on to the result.
void GameResultController::afterFailedAd() {
    const GameController* controller = controller_.get();
    if (!controller || controller->state != GameState::GAME_OVER || isShowGameResult()) return;
    hideRevivalDialog();
    showGameResult();
}

void GameResultController::showNameScoreBest(const std::string& name, int newScore, int newBest) {
    setText(parts_.songNameText, name);
    setText(parts_.scoreText, std::to_string(newScore));
    setText(parts_.bestText, "Best " + std::to_string(newBest));
}

void GameResultController::showSpeed(float playSpeed) {
    setText(parts_.speedText, "Speed: x" + numberText(playSpeed / 10.0f));
}

void GameResultController::startRankText() {
    CountUpText* rankText = parts_.rankText;
    if (!rankText) return;
    scratch_.assign(1, '/');
    scratch_ += TextFormat::ThousandsText(totalRank);
    rankText->setSuffic(scratch_);
    rankText->startRun(lastRank, rank, kRankRunSeconds, [this] {
        if (stars > 1 && offerRating) offerRating();
    });
}

void GameResultController::stopStars() {
    engine::TweenManager& tweens = engine().tweens();
    for (engine::GameObject* image : parts_.starImages)
        tweens.stopAll(image);
}

void GameResultController::revealStars() {
    stopStars();
    for (int k = 1; k <= kStarCount; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        setActive(parts_.starImages[index], false);
        setActive(parts_.starPlaceholders[index], stars >= k);
        if (stars < k || !parts_.starImages[index]) continue;
        engine()
            .tweens()
            .delayedCall(parts_.starImages[index], kStarInterval * static_cast<float>(k),
                         [this, k] { popStar(k); })
            .realTime();
    }
}

void GameResultController::popStar(int k) {
    const auto index = static_cast<std::size_t>(k - 1);
    engine::GameObject* image = parts_.starImages[index];
    image->setActive(true);
    const engine::Vec3 none{0.0f, 0.0f, 0.0f};
    image->transform().setLocalScale(Motion::startOf(none, starFullScale_[index]));
    engine::TweenManager& tweens = engine().tweens();
    Motion::move(tweens, image, none, starFullScale_[index], kStarPopSeconds)
        .ease(engine::Ease::OutBack)
        .realTime()
        .onUpdate([image](engine::Vec3 scale) { image->transform().setLocalScale(scale); });
    Motion::fadeIn(tweens, image, image->getComponent<engine::UiGraphic>(), kStarPopSeconds, true);
    if (GameAudio* audio = audio_.get()) audio->playStarResult(k);
}

void GameResultController::callUnlockLater() {
    engine::TweenManager& tweens = engine().tweens();
    // A result opened again within the second asks once, not twice.
    tweens.stop(unlockCall_);
    unlockCall_ = tweens
                      .delayedCall(this, kUnlockDelaySeconds,
                                   [this] {
                                       if (checkAndShowUnlockSong) checkAndShowUnlockSong();
                                   })
                      .realTime();
}

void GameResultController::showGameResult() {
    showNameScoreBest(songName, score, best);
    showSpeed(speed);
    startRankText();
    revealStars();
    setPanel(parts_.resultPanel, kResultDialog, true);
    callUnlockLater();
}

void GameResultController::showGameResult(const std::string& name, int newScore, int newBest,
                                          int starCount, float playSpeed) {
    showNameScoreBest(name, newScore, newBest);
    stars = starCount;
    revealStars();
    setPanel(parts_.resultPanel, kResultDialog, true);
    showSpeed(playSpeed);
    startRankText();
    callUnlockLater();
}

void GameResultController::hideGameResult() {
    const bool wasShown = isShowGameResult();
    stopStars();
    setPanel(parts_.resultPanel, kResultDialog, false);
    if (wasShown && onResultLeft) onResultLeft();
}

void GameResultController::updateRankText(int newRank, int previousRank, int rankedPlayers) {
    rank = newRank;
    lastRank = previousRank;
    totalRank = rankedPlayers;
}

void GameResultController::onDestroy() {
    stopStars();
    engine().tweens().stopAll(this);
}

}  // namespace tonkerel
