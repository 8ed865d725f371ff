#include "app/push_setup.h"

#include "backend/backend_manager.h"
#include "backend/device_identifier.h"
#include "backend/player_requests.h"
#include "backend/push_channel.h"
#include "backend/request_builder.h"
#include "engagement/desktop_push_service.h"
#include "engagement/push_notification_controller.h"
#include "engine/core/scene.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "screens/main_menu_controller.h"

namespace tonkerel {

PushSetup PushSetup::build(engine::Scene& scene, const Parts& parts) {
    PushSetup push;
    engine::GameObject& object = scene.createObject("PushNotificationController");
    push.service = object.addComponent<DesktopPushService>();
    push.controller = object.addComponent<PushNotificationController>();
    PushNotificationController& controller = *push.controller;
    controller.setServices({push.service, parts.hub, parts.catalogue});
    controller.settings.packageId = RequestBuilder::kPackageId;
    const GameDataManager* hub = parts.hub;
    const GameController* game = parts.game;
    // A gift waits for the menu: over a play, its revival offer or its result it would be in
    // the way, and the result opens the play's own unlocks.
    controller.playRunning = [hub] { return hub->currentScreen == ScreenType::GAME_SCREEN; };
    MainMenuController* menu = parts.menu;
    parts.catalogue->setPendingUnlock = [menu](const std::string& songId) {
        menu->setUnlockSongId(songId);
    };
    parts.catalogue->showUnlockScreen = [menu] { menu->checkAndShowUnlockSong(); };
    parts.catalogue->reloadSongList = [menu] {
        if (menu->reloadSongList) menu->reloadSongList();
    };

    BackendManager* backend = parts.backend;
    if (!backend) return push;
    engine::Handle<BackendManager> manager(backend);
    controller.isLoggedIn = [manager] { return manager && manager->isLoggedIn; };
    controller.sendPushPlayerID = [manager](const std::string& pushUserId,
                                            std::function<void(bool)> onDone) {
        if (manager) manager->player().sendPushPlayerId(pushUserId, std::move(onDone));
    };
    push.service->deviceIdentifier = [manager] {
        if (!manager) return std::string();
        return manager->deviceIdentifier.empty() ? DeviceIdentifier::get()
                                                 : manager->deviceIdentifier;
    };
    push.channel = object.addComponent<PushChannel>();
    push.channel->setClient(&backend->client());
    push.channel->sessionReady = controller.isLoggedIn;
    push.channel->holdPolls = [game] { return game->state == GameState::PLAYING; };
    DesktopPushService* service = push.service;
    push.channel->onMessage = [service](const nlohmann::json& message) {
        service->receive(message);
    };
    return push;
}

void PushSetup::runHeadless() const {
    service->inFocus = [] { return false; };
    service->showNotification = [](const std::string&, const std::string&,
                                   std::function<void()> onActivated) {
        onActivated();
        return true;
    };
    if (channel) channel->holdSeconds = 0;
}

}  // namespace tonkerel
