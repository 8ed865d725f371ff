// The push library on the desktop, over the game's own push channel. Messages come in through
// receive(), from tonkerel-server's channel (or, in headless runs, a file); each one is put
// before the player as a desktop notification, whose click brings the window back and hands
// the notification to the opened handler. A message that arrives while the game has focus is
// shown as well when the library was started that way, and is marked as received in focus.
// The device's push user id is its device identifier written as a GUID.
// Depends on the engine's desktop notifications and the push library interface.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engagement/push_service.h"
#include "engine/core/component.h"

namespace engine {
class DesktopNotifications;
}

namespace tonkerel {

class DesktopPushService : public engine::Component, public PushService {
public:
    static constexpr const char* kApplicationName = "Tonkerel";
    static constexpr std::size_t kMaxTitleBytes = 200;
    static constexpr std::size_t kMaxBodyBytes = 1000;

    using ShowNotification = std::function<bool(const std::string& title, const std::string& body,
                                                std::function<void()> onActivated)>;

    DesktopPushService();
    ~DesktopPushService() override;

    // PushService.
    void startInit(const std::string& appId, PushInFocusDisplaying inFocusDisplaying,
                   OpenedHandler onOpened) override;
    void sendTag(const std::string& key, const std::string& value) override;
    void idsAvailable(IdsHandler onIds) override;

    // A message as the channel carries it: {"title", "body", "data"}. One that is not an
    // object with a title and a text is logged and dropped; "data" that is not a map is
    // logged and the message goes on without it.
    void receive(const nlohmann::json& message);

    bool started() const { return started_; }
    const std::map<std::string, std::string>& tags() const { return tags_; }
    // "0123...ef" (32 hex digits) as "01234567-89ab-cdef-0123-456789abcdef"; empty otherwise.
    static std::string pushUserIdOf(const std::string& deviceIdentifier);

    // The device identifier the push user id is made from; unset or empty: no ids yet.
    std::function<std::string()> deviceIdentifier;
    // Whether the game has the player's attention; unset: the window's focus, which the
    // engine's pause tells.
    std::function<bool()> inFocus;
    // Brings the game's window back in front of the player.
    std::function<void()> raiseWindow;
    // Puts a notification before the player, `onActivated` when they click it; false when it
    // could not. Unset: the desktop's notifications.
    ShowNotification showNotification;

protected:
    void update() override;
    void onApplicationPause(bool paused) override;

private:
    bool hasFocus() const { return inFocus ? inFocus() : !paused_; }
    bool show(const PushNotification& notification);
    void open(const PushNotification& notification);

    bool started_ = false;
    PushInFocusDisplaying inFocusDisplaying_ = PushInFocusDisplaying::Notification;
    OpenedHandler onOpened_;
    IdsHandler onIds_;
    std::map<std::string, std::string> tags_;
    bool paused_ = false;
    std::unique_ptr<engine::DesktopNotifications> desktop_;
};

}  // namespace tonkerel
