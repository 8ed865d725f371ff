// Connects the game to its push library: starts it when the scene starts (messages that arrive
// while the game has focus are shown too), tags the device with the package id, hands the
// device's push user id to the backend once per run after the login, and acts on an opened
// notification that was received while the game was away: "comeback_and_unlock_song" opens a
// random locked song on the unlock screen. An opened notification's action waits while the
// game screen is up. Depends on the push library interface, the progress hub and the song
// catalogue; the backend is reached through the hooks the scene sets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engagement/push_service.h"
#include "engagement/push_settings.h"
#include "engine/core/component.h"

namespace tonkerel {

class GameDataManager;
class SongCatalogue;

class PushNotificationController : public engine::Component {
public:
    static constexpr const char* kAppIdTag = "appID";
    static constexpr const char* kActionType = "action_type";
    static constexpr const char* kComebackAndUnlockSong = "comeback_and_unlock_song";
    // Opened notifications waiting for a play to end; more are dropped with a log line.
    static constexpr std::size_t kMaxWaiting = 8;

    struct Services {
        PushService* push = nullptr;
        GameDataManager* hub = nullptr;
        SongCatalogue* catalogue = nullptr;
    };

    // What came of one opened notification, for reports. `outcome`: "unlocked" (with the song),
    // "nothing_locked", "in_focus", "no_action" or "unknown_action".
    struct Opened {
        std::string title;
        std::string action;
        std::string outcome;
        std::string songId;
    };

    // The first started controller, or null.
    static PushNotificationController* instance() { return instance_; }

    void setServices(const Services& services) { services_ = services; }
    PushSettings settings;
    // Set once the push user id has been handed to the backend this run.
    bool pushIdSent = false;

    // The backend's side; unset ones count as logged out and as failed.
    std::function<bool()> isLoggedIn;
    std::function<void(const std::string& pushUserId, std::function<void(bool ok)> onDone)>
        sendPushPlayerID;
    // True while the game screen is up: an opened notification's action waits for the menu.
    std::function<bool()> playRunning;
    std::function<void(const Opened& opened)> onOpened;

    void onIdsAvailable(const std::string& pushUserId, const std::string& pushToken);
    void onNotificationOpened(const PushOpenedResult& result);

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void dispatch(Opened opened);
    void tell(Opened opened) const;

    static PushNotificationController* instance_;

    Services services_;
    std::vector<Opened> waiting_;
};

}  // namespace tonkerel
