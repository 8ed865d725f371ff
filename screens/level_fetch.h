// A song's level fetched from the backend when the device has none, for every control that
// plays a song: the request, the toast either way, and the play once the level is on the
// device. It knows which songs' levels are on their way, so a second tap on a row whose level is
// coming sends nothing, and how far each answer has come when the client can tell; the rows
// read both each frame, per song, so a reused row shows the state of the song it now holds.
// The client answers every level request once, a time-out as a failure, so a song stays on its
// way only until its answer. It lives as long as the scene; answers that come after it are
// dropped.
// Depends on BackendClient, MainMenuController, SongCatalogue and GameDataManager.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace tonkerel {

class BackendClient;
class GameDataManager;
class MainMenuController;
class SongCatalogue;

class LevelFetch : public engine::Component {
public:
    static constexpr const char* kDownloadSuccessToast = "Download Success";
    static constexpr const char* kDownloadFailToast = "Download Fail, try again!";

    // Unset members are skipped: no backend fails every fetch, no menu plays nothing.
    struct Services {
        BackendClient* backend = nullptr;
        MainMenuController* menu = nullptr;
        // Whether a song's level is on the device.
        const SongCatalogue* catalogue = nullptr;
        // The screen shown: a level that comes after the player has moved on is kept, not played.
        const GameDataManager* hub = nullptr;
        std::function<void(const std::string& text)> showToast;
    };

    void setServices(Services services) { services_ = std::move(services); }

    // What a row's play control does: plays the song at once when its level is on the device,
    // else fetches it first.
    void playSong(const std::string& songId, bool toastSuccess);
    // Fetches the level, then plays the song. False when it is on its way already: nothing is
    // sent and the first request's play stands.
    bool fetchAndPlay(const std::string& songId, bool toastSuccess);
    // Fetches the level; `onReady` runs once it is on the device, and a failure shows `failToast`.
    // False when it is on its way already.
    bool fetch(const std::string& songId, bool toastSuccess, std::function<void()> onReady,
               const char* failToast = kDownloadFailToast);

    bool isFetching(const std::string& songId) const;
    // How far the song's answer has come, 0 to 1, or negative when the client cannot tell (or
    // nothing is on its way).
    float progress(const std::string& songId) const;
    std::size_t inFlight() const { return fetching_.size(); }

private:
    void finish(const std::string& songId);
    void toast(const char* text) const;

    Services services_;
    // Song ids whose level is on its way; a handful at most.
    std::vector<std::string> fetching_;
};

}  // namespace tonkerel
