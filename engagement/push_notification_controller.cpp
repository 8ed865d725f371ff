#include "engagement/push_notification_controller.h"

#include "engine/core/log.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"

namespace tonkerel {

PushNotificationController* PushNotificationController::instance_ = nullptr;

void PushNotificationController::start() {
    if (!services_.push) {
        engine::Log::error("PushNotificationController: no push library; notifications are off");
        return;
    }
    engine::Handle<PushNotificationController> self(this);
    services_.push->startInit(settings.appId, PushInFocusDisplaying::Notification,
                              [self](const PushOpenedResult& result) {
                                  if (self) self->onNotificationOpened(result);
                              });
    services_.push->sendTag(kAppIdTag, settings.packageId);
    if (!instance_) instance_ = this;
}

void PushNotificationController::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void PushNotificationController::update() {
    if (!pushIdSent && services_.push && isLoggedIn && isLoggedIn()) {
        engine::Handle<PushNotificationController> self(this);
        services_.push->idsAvailable(
            [self](const std::string& pushUserId, const std::string& token) {
                if (self) self->onIdsAvailable(pushUserId, token);
            });
    }
    if (waiting_.empty() || (playRunning && playRunning())) return;
    std::vector<Opened> due;
    due.swap(waiting_);
    for (Opened& opened : due)
        dispatch(std::move(opened));
}

void PushNotificationController::onIdsAvailable(const std::string& pushUserId,
                                                const std::string& /*pushToken*/) {
    // At most once a run, whatever the backend answers.
    if (pushIdSent) return;
    pushIdSent = true;
    if (!sendPushPlayerID) return;
    engine::Handle<GameDataManager> hub(services_.hub);
    sendPushPlayerID(pushUserId, [hub, pushUserId](bool ok) {
        if (ok && hub) hub->setPushPlayerID(pushUserId);
    });
}

void PushNotificationController::onNotificationOpened(const PushOpenedResult& result) {
    const PushNotification& notification = result.notification;
    Opened opened{notification.title, "", "", ""};
    const nlohmann::json& data = notification.additionalData;
    const auto action = data.is_object() ? data.find(kActionType) : data.end();
    if (notification.isAppInFocus && data.is_object()) {
        opened.outcome = "in_focus";
        return tell(std::move(opened));
    }
    if (!data.is_object() || action == data.end()) {
        opened.outcome = "no_action";
        return tell(std::move(opened));
    }
    opened.action = action->is_string() ? action->get<std::string>() : action->dump();
    engine::Log::info("HandleNotificationOpened :: action :: " + opened.action);
    if (playRunning && playRunning()) {
        if (waiting_.size() >= kMaxWaiting) {
            engine::Log::warning("Push: too many opened notifications wait for the play; \"" +
                                 opened.title + "\" is dropped");
            return;
        }
        waiting_.push_back(std::move(opened));
        return;
    }
    dispatch(std::move(opened));
}

void PushNotificationController::dispatch(Opened opened) {
    if (opened.action != kComebackAndUnlockSong) {
        engine::Log::warning("Push: unknown action \"" + opened.action + "\"; nothing is done");
        opened.outcome = "unknown_action";
        return tell(std::move(opened));
    }
    const std::optional<std::string> songId =
        services_.catalogue ? services_.catalogue->unlockRandomSong(true) : std::nullopt;
    if (!songId) {
        engine::Log::info("Push: every song is open already; there is none to give");
        opened.outcome = "nothing_locked";
    } else {
        opened.outcome = "unlocked";
        opened.songId = *songId;
    }
    tell(std::move(opened));
}

void PushNotificationController::tell(Opened opened) const {
    if (onOpened) onOpened(opened);
}

}  // namespace tonkerel
