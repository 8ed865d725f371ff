#include "screens/level_fetch.h"

#include <algorithm>
#include <utility>

#include "backend/backend_client.h"
#include "engine/core/log.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "screens/main_menu_controller.h"

namespace tonkerel {

void LevelFetch::playSong(const std::string& songId, bool toastSuccess) {
    if (services_.catalogue && services_.catalogue->hasSongData(songId)) {
        if (services_.menu) services_.menu->loadNewGame(songId);
        engine::Log::info("Play song :: " + songId);
        return;
    }
    fetchAndPlay(songId, toastSuccess);
}

bool LevelFetch::fetchAndPlay(const std::string& songId, bool toastSuccess) {
    if (isFetching(songId)) return false;
    engine::Log::info("Download song :: " + songId);
    engine::Log::info("Downloading...");
    engine::Handle<MainMenuController> menu(services_.menu);
    const GameDataManager* hub = services_.hub;
    const ScreenType askedOn = hub ? hub->currentScreen : ScreenType::MAIN_MENU_SCREEN;
    // A play begun meanwhile is the player's choice now: the level waits for the next tap.
    return fetch(songId, toastSuccess, [menu, hub, askedOn, songId] {
        if (menu && (!hub || hub->currentScreen == askedOn)) menu->loadNewGame(songId);
    });
}

bool LevelFetch::fetch(const std::string& songId, bool toastSuccess, std::function<void()> onReady,
                       const char* failToast) {
    if (isFetching(songId)) return false;
    if (!services_.backend) {
        toast(failToast);
        return true;
    }
    // On its way before the request: an offline client answers inside the call.
    fetching_.push_back(songId);
    engine::Handle<LevelFetch> self(this);
    services_.backend->RQGetNewSongData(
        songId, [self, songId, toastSuccess, failToast, ready = std::move(onReady)](bool ok) {
            if (!self) return;
            self->finish(songId);
            if (!ok) {
                self->toast(failToast);
                return;
            }
            if (toastSuccess) self->toast(kDownloadSuccessToast);
            if (ready) ready();
        });
    return true;
}

bool LevelFetch::isFetching(const std::string& songId) const {
    return std::find(fetching_.begin(), fetching_.end(), songId) != fetching_.end();
}

float LevelFetch::progress(const std::string& songId) const {
    if (!services_.backend || !isFetching(songId)) return -1.0f;
    return services_.backend->songDataProgress(songId);
}

void LevelFetch::finish(const std::string& songId) {
    const auto found = std::find(fetching_.begin(), fetching_.end(), songId);
    if (found != fetching_.end()) fetching_.erase(found);
}

void LevelFetch::toast(const char* text) const {
    if (services_.showToast) services_.showToast(text);
}

}  // namespace tonkerel
