#include "engine/platform/desktop_notifications.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <list>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// A frame hands over at most this many of GLib's pending events; the rest wait for the next.
constexpr int kMostEventsPerPoll = 32;
constexpr const char* kDefaultAction = "default";

bool serverHasActions() {
    GList* caps = notify_get_server_caps();
    bool actions = false;
    for (GList* cap = caps; cap; cap = cap->next)
        actions = actions || g_strcmp0(static_cast<const char*>(cap->data), "actions") == 0;
    g_list_free_full(caps, g_free);
    return actions;
}

}  // namespace

struct DesktopNotifications::Impl {
    struct Shown {
        NotifyNotification* notification = nullptr;
        std::function<void()> onActivated;
        bool activated = false;
        bool closed = false;
    };

    std::string applicationName;
    bool ready = false;
    bool actions = false;
    // Stable addresses: GLib's callbacks hold them until the notification is let go.
    std::list<Shown> shown;

    static void onAction(NotifyNotification*, char*, gpointer data) {
        static_cast<Shown*>(data)->activated = true;
    }
    static void onClosed(NotifyNotification*, gpointer data) {
        static_cast<Shown*>(data)->closed = true;
    }

    // The notification service is asked for again at each show until it answers: it may start
    // after the game.
    bool connect() {
        if (ready) return true;
        if (!notify_is_initted() && !notify_init(applicationName.c_str())) return false;
        char* name = nullptr;
        if (!notify_get_server_info(&name, nullptr, nullptr, nullptr)) return false;
        Log::info(std::string("Desktop notifications: shown by ") + (name ? name : "?"));
        g_free(name);
        actions = serverHasActions();
        if (!actions)
            Log::info("Desktop notifications: this desktop cannot click them back to the game");
        ready = true;
        return true;
    }

    void release(Shown& entry) {
        g_signal_handlers_disconnect_by_data(entry.notification, &entry);
        g_object_unref(entry.notification);
        entry.notification = nullptr;
    }
};

DesktopNotifications::DesktopNotifications(std::string applicationName)
    : impl_(std::make_unique<Impl>()) {
    impl_->applicationName = std::move(applicationName);
}

DesktopNotifications::~DesktopNotifications() {
    for (Impl::Shown& entry : impl_->shown)
        impl_->release(entry);
}

bool DesktopNotifications::show(const std::string& title, const std::string& body,
                                std::function<void()> onActivated) {
    if (!impl_->connect()) {
        Log::warning(
            "Desktop notifications: no notification service answers on the session bus; \"" +
            title + "\" is not shown");
        return false;
    }
    Impl::Shown& entry = impl_->shown.emplace_back();
    entry.notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    entry.onActivated = std::move(onActivated);
    notify_notification_set_app_name(entry.notification, impl_->applicationName.c_str());
    if (impl_->actions)
        notify_notification_add_action(entry.notification, kDefaultAction, "Open", &Impl::onAction,
                                       &entry, nullptr);
    g_signal_connect(entry.notification, "closed", G_CALLBACK(&Impl::onClosed), &entry);
    GError* error = nullptr;
    if (notify_notification_show(entry.notification, &error)) return true;
    Log::warning("Desktop notifications: \"" + title +
                 "\" is not shown: " + (error ? error->message : "no reason given"));
    if (error) g_error_free(error);
    impl_->release(entry);
    impl_->shown.pop_back();
    // The service may have gone away; ask for it again next time.
    impl_->ready = false;
    return false;
}

void DesktopNotifications::poll() {
    if (impl_->shown.empty()) return;
    for (int i = 0; i < kMostEventsPerPoll && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    // Callbacks run last, with every entry settled: one may end this object.
    std::vector<std::function<void()>> clicked;
    for (auto it = impl_->shown.begin(); it != impl_->shown.end();) {
        if (it->activated && it->onActivated) clicked.push_back(std::move(it->onActivated));
        if (!it->activated && !it->closed) {
            ++it;
            continue;
        }
        impl_->release(*it);
        it = impl_->shown.erase(it);
    }
    for (std::function<void()>& callback : clicked)
        callback();
}

std::size_t DesktopNotifications::open() const {
    return impl_->shown.size();
}

}  // namespace engine
