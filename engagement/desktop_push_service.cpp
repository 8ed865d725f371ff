#include "engagement/desktop_push_service.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/desktop_notifications.h"

namespace tonkerel {
namespace {

bool isTextWithin(const nlohmann::json& message, const char* key, std::size_t maxBytes) {
    const auto it = message.find(key);
    return it != message.end() && it->is_string() && !it->get_ref<const std::string&>().empty() &&
           it->get_ref<const std::string&>().size() <= maxBytes;
}

}  // namespace

DesktopPushService::DesktopPushService() = default;
DesktopPushService::~DesktopPushService() = default;

void DesktopPushService::startInit(const std::string& appId,
                                   PushInFocusDisplaying inFocusDisplaying,
                                   OpenedHandler onOpened) {
    // Our own channel needs no account of a push service: the id only names the deployment.
    engine::Log::info("Push: started for application " + appId);
    inFocusDisplaying_ = inFocusDisplaying;
    onOpened_ = std::move(onOpened);
    started_ = true;
}

void DesktopPushService::sendTag(const std::string& key, const std::string& value) {
    tags_[key] = value;
}

void DesktopPushService::idsAvailable(IdsHandler onIds) {
    onIds_ = std::move(onIds);
}

std::string DesktopPushService::pushUserIdOf(const std::string& deviceIdentifier) {
    const bool hex = deviceIdentifier.size() == 32 &&
                     std::all_of(deviceIdentifier.begin(), deviceIdentifier.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c));
                     });
    if (!hex) return {};
    std::string id;
    for (std::size_t i = 0; i < deviceIdentifier.size(); ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(deviceIdentifier[i])));
    }
    return id;
}

void DesktopPushService::update() {
    if (onIds_ && started_ && deviceIdentifier) {
        const std::string id = pushUserIdOf(deviceIdentifier());
        if (!id.empty()) {
            IdsHandler answer = std::move(onIds_);
            onIds_ = nullptr;
            // The channel needs no token of its own: the device's session is its address.
            answer(id, id);
        }
    }
    if (desktop_) desktop_->poll();
}

void DesktopPushService::onApplicationPause(bool paused) {
    paused_ = paused;
}

void DesktopPushService::receive(const nlohmann::json& message) {
    if (!message.is_object() || !isTextWithin(message, "title", kMaxTitleBytes) ||
        !isTextWithin(message, "body", kMaxBodyBytes)) {
        engine::Log::warning("Push: a message without a title and a text was dropped");
        return;
    }
    if (!started_) {
        engine::Log::warning("Push: a message came before the library started; dropped");
        return;
    }
    PushNotification notification;
    notification.title = message["title"].get<std::string>();
    notification.body = message["body"].get<std::string>();
    if (const auto data = message.find("data"); data != message.end() && !data->is_null()) {
        if (data->is_object()) {
            notification.additionalData = *data;
        } else {
            engine::Log::warning("Push: the data of \"" + notification.title +
                                 "\" is not a map; the message carries no action");
        }
    }
    notification.isAppInFocus = hasFocus();
    if (notification.isAppInFocus && inFocusDisplaying_ == PushInFocusDisplaying::None) {
        engine::Log::info("Push: \"" + notification.title + "\" came while the game had focus");
        return;
    }
    show(notification);
}

bool DesktopPushService::show(const PushNotification& notification) {
    engine::Handle<DesktopPushService> self(this);
    auto onActivated = [self, notification] {
        if (self) self->open(notification);
    };
    if (showNotification)
        return showNotification(notification.title, notification.body, onActivated);
    if (!desktop_) desktop_ = std::make_unique<engine::DesktopNotifications>(kApplicationName);
    return desktop_->show(notification.title, notification.body, onActivated);
}

void DesktopPushService::open(const PushNotification& notification) {
    if (raiseWindow) raiseWindow();
    if (onOpened_) onOpened_(PushOpenedResult{notification});
}

}  // namespace tonkerel
