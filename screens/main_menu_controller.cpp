#include "screens/main_menu_controller.h"

#include <cstdio>
#include <utility>

#include "backend/backend_client.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "gameplay/game_audio.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_result_controller.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "screens/level_fetch.h"
#include "screens/text_jump.h"
#include "framework/motion.h"

namespace tonkerel {

MainMenuController* MainMenuController::instance_ = nullptr;

namespace {

const char* const kDownloadFailToast = "Download fail, please check your network and try again!";

// The integer under `key`, if the answer has one.
std::optional<int> intField(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

}  // namespace

void MainMenuController::awake() { instance_ = this; }

void MainMenuController::start() {
    if (services_.hub && services_.hub->isBanned()) {
        if (showBannedNotice) {
            showBannedNotice();
        } else {
            setVisible(parts_.bannedNotice, true);
        }
    }
    showSwitchLabels();
    showPurse();
    selectListSong(1);
}

void MainMenuController::showPurse() {
    if (services_.hub) updateNumberDiamond(services_.hub->getNumDiamond(), false);
    if (ownedBallCount) updateNumberBall(ownedBallCount(), false);
}

void MainMenuController::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void MainMenuController::setVisible(engine::GameObject* object, bool visible) const {
    if (object) object->setActive(visible);
}

// The game screen's texts.

void MainMenuController::updateScore(int score, bool animate) {
    if (parts_.scoreText) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", score);
        parts_.scoreText->setText(digits);
    }
    if (score > 0 && animate && parts_.scoreAnimator) parts_.scoreAnimator->play();
}

void MainMenuController::updateHighScore(int value, bool) {
    if (parts_.highScoreText) parts_.highScoreText->setText(std::to_string(value));
}

void MainMenuController::updateBottomInfo(const std::string& songName, const std::string& songId) {
    if (parts_.songLineText) parts_.songLineText->setText("Song: " + songName);
    if (parts_.bestLineText && services_.hub) {
        parts_.bestLineText->setText("HighScore: " + std::to_string(services_.hub->getHighScore(songId)));
    }
}

void MainMenuController::hideGamePanel() { setVisible(parts_.gamePanel, false); }

// The end of a play.

void MainMenuController::showGameOver(const std::string& songName, int score, int stars,
                                      const std::string& songId, float speed) {
    GameDataManager* hub = services_.hub;
    if (!hub) return;
    // The catalogue notes the stars needed and the song's old best before saving the new one,
    // so it can tell whether this play is the one that earns the next songs.
    std::vector<std::string> opened;
    if (services_.catalogue) {
        opened = services_.catalogue->unlockAfterPlay(songId, stars);
    } else {
        hub->saveHighScoreStar(songId, stars);
    }
    hub->saveHighScore(songId, score);
    const int best = hub->getHighScore(songId);
    if (services_.result) {
        if (hub->revivalCount < 2) {
            services_.result->showRevivalDialog(songName, score, best, stars, speed);
        } else {
            services_.result->showGameResult(songName, score, best, stars, speed);
        }
    }
    if (services_.backend) {
        engine::Handle<MainMenuController> self(this);
        services_.backend->sendHighScore(songId, score, stars, [self](const nlohmann::json* data) {
            if (self) self->onRankReply(data);
        });
    }
    if (onSongUnlocked) {
        for (const std::string& id : opened) onSongUnlocked(id);
    }
    if (!opened.empty()) {
        unlockSongId_ = opened.front();
        pendingUnlockSongIds_.assign(opened.begin() + 1, opened.end());
    }
}

void MainMenuController::onRankReply(const nlohmann::json* data) {
    if (!data) return;
    engine::Log::info("data :: " + data->dump());
    const nlohmann::json* inner = data;
    for (const char* key : {"data", "data"}) {
        const auto it = inner->is_object() ? inner->find(key) : inner->end();
        if (!inner->is_object() || it == inner->end() || !it->is_object()) {
            engine::Log::warning("The rank answer has no data; the result keeps its rank");
            return;
        }
        inner = &*it;
    }
    const auto rank = intField(*inner, "rank");
    const auto lastRank = intField(*inner, "last_rank");
    const auto totalRank = intField(*inner, "total_rank");
    if (!rank || !lastRank || !totalRank) {
        engine::Log::warning("The rank answer lacks rank, last_rank or total_rank; the result keeps its rank");
        return;
    }
    engine::Log::info("currentRank :: " + std::to_string(*rank));
    if (services_.result) services_.result->updateRankText(*rank, *lastRank, *totalRank);
}

// Screens.

void MainMenuController::showMainMenu() {
    if (services_.audio) services_.audio->playMenuMusic();
    for (engine::GameObject* panel : parts_.menuPanels) setVisible(panel, true);
    if (services_.game) services_.game->state = GameState::PREPARING;
    if (services_.hub) services_.hub->currentScreen = ScreenType::MAIN_MENU_SCREEN;
    setVisible(parts_.inGameOverlay, false);
    if (parts_.scoreText) setVisible(&parts_.scoreText->gameObject(), false);
    showPurse();
    if (reloadSongList) reloadSongList();
    if (onScreen) onScreen("menu");
}

void MainMenuController::hideMainMenu() {
    for (engine::GameObject* panel : parts_.menuPanels) setVisible(panel, false);
}

void MainMenuController::loadNewGame(const std::string& songId) {
    if (services_.audio) services_.audio->playGameMusic();
    if (services_.hub) services_.hub->revivalCount = 0;
    hideMainMenu();
    updateScore(0, false);
    if (services_.result) services_.result->hideGameResult();
    if (services_.game) services_.game->initGame(songId);
    if (services_.hub) services_.hub->currentScreen = ScreenType::GAME_SCREEN;
    const LevelData* level = services_.game ? services_.game->levelData() : nullptr;
    updateBottomInfo(level && level->songName ? *level->songName : "", songId);
    setVisible(parts_.gamePanel, true);
    if (services_.hub) services_.hub->setLastSongID(songId);
    if (parts_.scoreText) setVisible(&parts_.scoreText->gameObject(), true);
    if (onScreen) onScreen("game");
}

void MainMenuController::loadOldGame() {
    if (services_.audio) services_.audio->playGameMusic();
    hideMainMenu();
    if (services_.game) services_.game->loadOldGame();
    if (services_.hub) services_.hub->currentScreen = ScreenType::GAME_SCREEN;
}

void MainMenuController::replaySong() {
    if (services_.game && !services_.game->songId().empty()) loadNewGame(services_.game->songId());
}

// The unlock screen.

bool MainMenuController::isShowUnlockSongScreen() const {
    return parts_.unlockScreen && parts_.unlockScreen->activeSelf();
}

void MainMenuController::checkAndShowUnlockSong() {
    engine::Log::info("unlockSongID :: " + unlockSongId_);
    if (!services_.catalogue) return;
    if (!unlockSongId_.empty()) {
        if (const auto song = services_.catalogue->getSongByID(unlockSongId_)) presentUnlock(*song);
        return;
    }
    if (pendingUnlockSongIds_.empty()) return;
    const std::string next = pendingUnlockSongIds_.front();
    pendingUnlockSongIds_.erase(pendingUnlockSongIds_.begin());
    if (const auto song = services_.catalogue->getSongByID(next)) {
        unlockSongId_ = next;
        presentUnlock(*song);
    }
}

void MainMenuController::presentUnlock(const Song& song) {
    if (showSongInUnlockCell) showSongInUnlockCell(song);
    if (engine::GameObject* screen = parts_.unlockScreen) {
        screen->setActive(true);
        engine::Transform& transform = screen->transform();
        const float start = Motion::startOf(0.0f, 1.0f);
        transform.setLocalScale({start, start, 1.0f});
        engine().tweens().stopAll(screen);
        Motion::move<float>(engine().tweens(), screen, 0.0f, 1.0f, kUnlockScreenOpenSeconds)
            .onUpdate([&transform](float scale) { transform.setLocalScale({scale, scale, 1.0f}); });
    }
    if (services_.audio) services_.audio->playNewSong();
    if (onUnlockShown) onUnlockShown(song.id);
}

void MainMenuController::hideUnlockSongScreen() {
    setVisible(parts_.unlockScreen, false);
    unlockSongId_.clear();
    checkAndShowUnlockSong();
}

void MainMenuController::playUnlockSong() {
    if (unlockSongId_.empty()) return;
    const std::string songId = unlockSongId_;
    if (services_.catalogue && services_.catalogue->hasSongData(songId)) {
        startUnlockSong(songId);
        return;
    }
    if (!services_.levels) {
        if (showToast) showToast(kDownloadFailToast);
        return;
    }
    // The screen may have moved on to the next opened song by the time the level comes.
    engine::Handle<MainMenuController> self(this);
    auto play = [self, songId] {
        if (self) self->startUnlockSong(songId);
    };
    services_.levels->fetch(songId, false, std::move(play), kDownloadFailToast);
}

void MainMenuController::startUnlockSong(const std::string& songId) {
    if (songId != unlockSongId_) return;
    loadNewGame(songId);
    setVisible(parts_.unlockScreen, false);
    unlockSongId_.clear();
    pendingUnlockSongIds_.clear();
}

// The menu's buttons.

void MainMenuController::selectListSong(int kind) {
    if (kind == currentListType_) return;
    currentListType_ = kind;
    if (kind != 1 && kind != 2) return;
    if (parts_.allSongsTab) parts_.allSongsTab->setIsOnWithoutNotify(kind == 1);
    if (parts_.favouritesTab) parts_.favouritesTab->setIsOnWithoutNotify(kind == 2);
    if (loadListSong) loadListSong(kind, true);
}

void MainMenuController::updateNumberBall(int n, bool animate) {
    if (parts_.ballCountText) parts_.ballCountText->setText("x" + std::to_string(n));
    if (animate && parts_.ballAnimator) parts_.ballAnimator->play();
}

void MainMenuController::updateNumberDiamond(int n, bool animate) {
    if (parts_.diamondCountText) parts_.diamondCountText->setText("x" + std::to_string(n));
    if (animate && parts_.diamondAnimator) parts_.diamondAnimator->play();
}

void MainMenuController::showSwitchLabels() {
    if (!services_.hub) return;
    if (parts_.musicLabel) parts_.musicLabel->setText(services_.hub->isMusicEnale() ? "Music: On" : "Music: Off");
    if (parts_.soundLabel) parts_.soundLabel->setText(services_.hub->isSoundEnale() ? "Sound: On" : "Sound: Off");
}

void MainMenuController::toggleMusicSetting() {
    if (!services_.hub) return;
    const bool on = !services_.hub->isMusicEnale();
    services_.hub->saveMusicSetting(on);
    showSwitchLabels();
    if (services_.audio) services_.audio->setMusic(on);
}

void MainMenuController::toggleSoundSetting() {
    if (!services_.hub) return;
    const bool on = !services_.hub->isSoundEnale();
    services_.hub->saveSoundSetting(on);
    showSwitchLabels();
    if (services_.audio) services_.audio->setSound(on);
}

void MainMenuController::showTutorial() {
    if (services_.hub) services_.hub->setTutorial(1);
    setVisible(parts_.tutorialView, true);
}

void MainMenuController::showLeaderBoard() {
    if (GameDataManager::isSignedInToGameService && GameDataManager::gameService) {
        engine::Log::info("Show LeaderBoard");
        GameDataManager::gameService->showLeaderboard();
        return;
    }
    engine::Log::info("Unable connect to google play service, will connect again");
    GameDataManager::ConnectToGooglePlayService();
}

void MainMenuController::increaseSpeed() { engine().time().setTimeScale(2.0f); }

void MainMenuController::OpenDevSite() { open(links.developerPage, "the developer page"); }

void MainMenuController::contactSupport() { open(links.support, "support"); }

void MainMenuController::openStore() { open(links.store, "the store page"); }

void MainMenuController::open(const std::string& url, const char* what) {
    if (!openUrl || !openUrl(url)) engine::Log::warning(std::string("Could not open ") + what + ": " + url);
}

// The back key.

void MainMenuController::handleBackKey() {
    GameDataManager* hub = services_.hub;
    if (!hub) return;
    if (hub->currentScreen == ScreenType::MAIN_MENU_SCREEN) {
        quitGame();
        return;
    }
    GameController* game = services_.game;
    GameResultController* result = services_.result;
    if (!game) return;
    if (game->state == GameState::PREPARING) {
        showMainMenu();
    } else if (game->state == GameState::GAME_OVER && result) {
        if (result->isShowRevivalDialog()) {
            result->hideRevivalDialog();
            result->showGameResult();
        } else if (result->isShowGameResult()) {
            result->hideGameResult();
            showMainMenu();
        }
    }
}

void MainMenuController::quitGame() {
    engine::Log::info("Quit the game");
    if (quitApplication) quitApplication();
}

}  // namespace tonkerel
