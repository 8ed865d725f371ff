// The desktop's notifications (the freedesktop notification service over D-Bus, through
// libnotify): a title and a text shown by the desktop beside the window, and the player's click
// on one handed back as a callback. The desktop's answers arrive through GLib's main context,
// which poll() runs once a frame without waiting; callbacks run there, on the main thread.
// Without a session bus or a notification daemon nothing is shown: show() answers false with a
// log line, and the game goes on. Depends on libnotify (GLib) and the log.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class DesktopNotifications {
public:
    explicit DesktopNotifications(std::string applicationName);
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Shows a notification; `onActivated` runs from a later poll() when the player clicks it
    // (never after this object is gone). False, logged, when the desktop shows none.
    bool show(const std::string& title, const std::string& body, std::function<void()> onActivated);
    // Once a frame: hands the desktop's answers (clicks, closings) to their callbacks.
    void poll();
    // Notifications shown and not yet closed or clicked.
    std::size_t open() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
