// The push notifications laid into the main scene on one "PushNotificationController" object:
// the desktop push library, the controller with the backend's hooks and the catalogue's unlock
// screen, and, when the scene talks to a service, the channel that feeds the library. Windowed,
// notifications go to the desktop and a click brings the window back; a headless run plays a
// player who is away and opens every notification at once, and its channel is answered at once.
#pragma once

namespace engine {
class Scene;
}

namespace tonkerel {

class BackendManager;
class DesktopPushService;
class GameController;
class GameDataManager;
class MainMenuController;
class PushChannel;
class PushNotificationController;
class SongCatalogue;

struct PushSetup {
    struct Parts {
        GameDataManager* hub = nullptr;
        SongCatalogue* catalogue = nullptr;
        MainMenuController* menu = nullptr;
        const GameController* game = nullptr;
        // Null offline: no channel.
        BackendManager* backend = nullptr;
    };

    DesktopPushService* service = nullptr;
    PushNotificationController* controller = nullptr;
    PushChannel* channel = nullptr;

    static PushSetup build(engine::Scene& scene, const Parts& parts);
    void runHeadless() const;
};

}  // namespace tonkerel
