// What the game asks of a push-notification library: start it with the push application's id,
// how a message that arrives while the game has focus is shown, and the handler of opened
// notifications; tag the device; hand over the device's push ids once the library has them.
// A push SDK fills it on a phone; DesktopPushService fills it on the desktop.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tonkerel {

struct PushNotification {
    std::string title;
    std::string body;
    // The message's additional data: a string-keyed map, or null when it carries none.
    nlohmann::json additionalData;
    // It arrived while the game had the player's attention.
    bool isAppInFocus = false;
};

// What the library hands the opened handler.
struct PushOpenedResult {
    PushNotification notification;
};

// How a message that arrives while the game has focus is shown.
enum class PushInFocusDisplaying { None, Notification };

class PushService {
public:
    using OpenedHandler = std::function<void(const PushOpenedResult& result)>;
    using IdsHandler =
        std::function<void(const std::string& pushUserId, const std::string& pushToken)>;

    virtual ~PushService() = default;

    // Starts the library and finishes its set-up.
    virtual void startInit(const std::string& appId, PushInFocusDisplaying inFocusDisplaying,
                           OpenedHandler onOpened) = 0;
    virtual void sendTag(const std::string& key, const std::string& value) = 0;
    // Answers the device's ids once the library has them, from a later frame; a new ask
    // replaces one still waiting.
    virtual void idsAvailable(IdsHandler onIds) = 0;
};

}  // namespace tonkerel
