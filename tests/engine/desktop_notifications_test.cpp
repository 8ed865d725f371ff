// The desktop's notifications against a notification service of the test's own on a private
// session bus (a dbus-daemon started here): nothing shown while no service answers, then a
// notification shown with its click action, and the click handed back by poll().
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/desktop_notifications.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kInterface = R"(<node>
  <interface name='org.freedesktop.Notifications'>
    <method name='GetServerInformation'>
      <arg type='s' direction='out'/><arg type='s' direction='out'/>
      <arg type='s' direction='out'/><arg type='s' direction='out'/>
    </method>
    <method name='GetCapabilities'><arg type='as' direction='out'/></method>
    <method name='Notify'>
      <arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
      <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
      <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>
      <arg type='u' direction='out'/>
    </method>
    <method name='CloseNotification'><arg type='u' direction='in'/></method>
    <signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>
  </interface>
</node>)";

// A session bus of the test's own.
class PrivateBus {
public:
    explicit PrivateBus(const std::filesystem::path& socket)
        : address_("unix:path=" + socket.string()) {
        std::string listen = "--address=" + address_;
        std::vector<char*> argv = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                                   const_cast<char*>("--nofork"), listen.data(), nullptr};
        // Its complaints about the test's limits are no business of the test's.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "dbus-daemon", &quiet, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&quiet);
        for (int i = 0; i < 200 && pid_ > 0 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(10ms);
    }
    ~PrivateBus() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    bool up() const { return pid_ > 0; }
    const std::string& address() const { return address_; }

private:
    std::string address_;
    pid_t pid_ = -1;
};

// The desktop's side: owns the notification service's name and answers on its own thread.
class FakeNotificationService {
public:
    struct Shown {
        std::string appName, title, body;
        std::vector<std::string> actions;
    };

    explicit FakeNotificationService(const std::string& address) {
        thread_ = std::thread([this, address] { serve(address); });
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, 5s, [this] { return started_; });
    }
    ~FakeNotificationService() {
        if (context_) g_main_context_invoke(context_, &quit, loop_);
        thread_.join();
    }
    bool owned() const { return owned_; }
    std::vector<Shown> shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    // The player clicks notification `id`.
    void click(guint id) {
        g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", id, "default"), nullptr);
    }

private:
    static gboolean quit(gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
    }

    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                       gpointer self) {
        auto* service = static_cast<FakeNotificationService*>(self);
        const std::string name = method;
        if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(ssss)", "fake", "tests", "1", "1.2"));
        } else if (name == "GetCapabilities") {
            const gchar* caps[] = {"actions", "body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
        } else if (name == "Notify") {
            const gchar *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
            guint replaces = 0;
            GVariantIter* actions = nullptr;
            GVariant* hints = nullptr;
            gint timeout = 0;
            g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &title, &body,
                          &actions, &hints, &timeout);
            Shown shown{app, title, body, {}};
            const gchar* action = nullptr;
            while (g_variant_iter_next(actions, "&s", &action))
                shown.actions.push_back(action);
            g_variant_iter_free(actions);
            g_variant_unref(hints);
            std::lock_guard lock(service->mutex_);
            service->shown_.push_back(shown);
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(u)", guint(service->shown_.size())));
        } else {
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    void serve(const std::string& address) {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        connection_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (connection_) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
            static const GDBusInterfaceVTable vtable = {&onCall, nullptr, nullptr, {}};
            g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                              node->interfaces[0], &vtable, this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            if (reply) {
                guint result = 0;
                g_variant_get(reply, "(u)", &result);
                owned_ = result == 1;
                g_variant_unref(reply);
            }
        }
        {
            std::lock_guard lock(mutex_);
            started_ = true;
        }
        ready_.notify_all();
        if (connection_) g_main_loop_run(loop_);
        if (connection_) g_object_unref(connection_);
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false;
    bool owned_ = false;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    std::vector<Shown> shown_;
};

TEST(DesktopNotificationsTest, ShowsNothingWithoutAServiceThenHandsBackTheClick) {
    testsupport::TempDir dir;
    PrivateBus bus(dir.path() / "bus");
    ASSERT_TRUE(bus.up()) << "dbus-daemon did not start";
    testsupport::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
    engine::DesktopNotifications notifications("Tonkerel");
    engine::LogCapture log;
    EXPECT_FALSE(notifications.show("Early", "No desktop yet", [] {}));
    EXPECT_TRUE(log.contains("no notification service answers"));

    // The desktop's service may start after the game.
    FakeNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.owned());
    int clicks = 0;
    ASSERT_TRUE(notifications.show("We miss you", "A free song waits", [&] { ++clicks; }));
    std::vector<FakeNotificationService::Shown> shown = desktop.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].appName, "Tonkerel");
    EXPECT_EQ(shown[0].title, "We miss you");
    EXPECT_EQ(shown[0].body, "A free song waits");
    EXPECT_EQ(shown[0].actions, (std::vector<std::string>{"default", "Open"}));
    notifications.poll();
    EXPECT_EQ(clicks, 0) << "nothing clicked yet";

    desktop.click(1);
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (clicks == 0 && std::chrono::steady_clock::now() < deadline) {
        notifications.poll();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(notifications.open(), 0u);
}

}  // namespace
