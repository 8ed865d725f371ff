#include "app/play_modes.h"

#include "app/pause_panel.h"
#include "app/play_recorder.h"
#include "app/practice_summary.h"
#include "app/replay_player.h"
#include "app/song_play_menu.h"
#include "framework/keyboard_focus.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "gameplay/level_data.h"
#include "gameplay/song_file_lookup.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "screens/main_menu_controller.h"

namespace tonkerel {

void PlayModes::setup(const Parts& parts, const std::filesystem::path& replays) {
    parts_ = parts;
    store_.emplace(replays);
}

void PlayModes::toast(const std::string& text) const {
    if (parts_.showToast) parts_.showToast(text);
}

std::uint64_t PlayModes::levelFingerprint(const std::string& songId) const {
    const std::optional<std::string> fileId =
        parts_.files ? parts_.files->fileIdOf(songId) : std::nullopt;
    if (!fileId) return 0;
    return LevelData(songId, fileId->empty() ? songId : *fileId).fingerprint;
}

void PlayModes::openSongMenu(const std::string& songId) {
    const std::optional<Song> song = parts_.catalogue->getSongByID(songId);
    if (!song) return;
    int sections = 1;
    if (parts_.catalogue->hasSongData(songId)) {
        const std::optional<std::string> fileId =
            parts_.files ? parts_.files->fileIdOf(songId) : std::nullopt;
        if (fileId)
            sections = static_cast<int>(
                PracticeRun::sectionsOf(LevelData(songId, fileId->empty() ? songId : *fileId))
                    .size());
    }
    parts_.songMenu->open(songId, song->songName, sections, store_->best(songId).has_value());
}

void PlayModes::practice(const std::string& songId, float speedFactor, int section) {
    PracticeRun run;
    run.speedFactor = speedFactor;
    run.firstSection = section;
    lastPractice_ = run;
    parts_.game->setNextPlay(PlayMode::Practice, run);
    parts_.menu->loadNewGame(songId);
}

bool PlayModes::watch(const ReplayFile& replay) {
    const std::uint64_t level = levelFingerprint(replay.songId);
    if (level == 0 || level != replay.levelFingerprint) {
        engine::Log::warning("Replay of " + replay.songId +
                             " refused: it was made on another version of the level");
        toast(kOtherLevelToast);
        return false;
    }
    watchedToTheEnd_ = false;
    parts_.player->watch(replay);
    return parts_.player->isWatching();
}

bool PlayModes::watchBest(const std::string& songId) {
    const std::optional<ReplayFile> best = store_->best(songId);
    if (!best) {
        toast(kNoBestToast);
        return false;
    }
    return watch(*best);
}

std::optional<std::filesystem::path> PlayModes::exportBest(const std::string& songId) {
    std::optional<std::filesystem::path> path = store_->exportBest(songId);
    toast(path ? kReplaySavedToast + path->string() : std::string(kNoBestToast));
    return path;
}

bool PlayModes::importReplay(const std::filesystem::path& path) {
    std::string why;
    const std::optional<ReplayFile> replay = ReplayStore::read(path, &why);
    if (!replay) {
        engine::Log::warning("Cannot import the replay " + path.string() + ": " + why);
        toast(kCannotImportToast + why);
        return false;
    }
    if (!parts_.catalogue->getSongByID(replay->songId)) {
        toast(kCannotImportToast + std::string("the game has no song ") + replay->songId);
        return false;
    }
    if (levelFingerprint(replay->songId) != replay->levelFingerprint) {
        toast(kOtherLevelToast);
        return false;
    }
    store_->keepIfBetter(*replay);
    toast(kImportedToast);
    return watch(*replay);
}

void PlayModes::restart() {
    switch (parts_.game->mode()) {
        case PlayMode::Practice:
            practice(parts_.game->songId(), lastPractice_.speedFactor, lastPractice_.firstSection);
            break;
        case PlayMode::Watch:
            watch(parts_.player->replay());
            break;
        case PlayMode::Normal:
            parts_.menu->replaySong();
            break;
    }
}

void PlayModes::toMenu() {
    parts_.menu->showMainMenu();
}

void PlayModes::endWatching() {
    watchedToTheEnd_ = true;
    toMenu();
}

bool PlayModes::handleBackKey() {
    if (parts_.songMenu->isOpen()) {
        parts_.songMenu->close();
        return true;
    }
    if (parts_.hub->currentScreen != ScreenType::GAME_SCREEN) return false;
    if (parts_.summary->isShown()) {
        toMenu();
        return true;
    }
    if (parts_.game->isPaused()) {
        parts_.game->resumeFromPause();
        return true;
    }
    return parts_.game->pauseGame();
}

void PlayModes::update() {
    // M opens the menu of the song whose row has the keyboard's focus.
    if (!engine().input().getKeyDown(engine::Key::M) || !parts_.focusedSong) return;
    if (KeyboardFocus::textBeingTyped()) return;
    if (parts_.hub->currentScreen != ScreenType::MAIN_MENU_SCREEN || parts_.songMenu->isOpen())
        return;
    const std::string songId = parts_.focusedSong();
    if (!songId.empty()) openSongMenu(songId);
}

}  // namespace tonkerel
