// The game's side of the platform's runtime permissions: asks whether a permission is held,
// asks for one with an action for each outcome, and takes the platform's answer through three
// entry points (granted, denied, and an answer that settles nothing). One request is pending
// at a time; every answer clears it. The platform side is a PermissionPlugin the platform layer
// installs; without one nothing is held and a request is answered by no one.
// Kept across scene changes. Depends on MonoSingleton.
#pragma once

#include <functional>
#include <string>

#include "framework/mono_singleton.h"

namespace tonkerel {

// Named as the phone's platform names them.
enum class Permission { WRITE_EXTERNAL_STORAGE, READ_EXTERNAL_STORAGE, ACCESS_COARSE_LOCATION };

// The platform's half: it answers a request later (or at once) through
// PermissionRequester::Instance().
class PermissionPlugin {
public:
    virtual ~PermissionPlugin() = default;
    virtual bool hasPermission(const std::string& permission) = 0;
    virtual void requestPermission(const std::string& permission) = 0;
};

class PermissionRequester : public MonoSingleton<PermissionRequester> {
public:
    // "android.permission." + the permission's name.
    static std::string PermissionString(Permission permission);

    // Null takes the plugin away.
    static void SetPlugin(PermissionPlugin* plugin) { plugin_ = plugin; }
    static PermissionPlugin* plugin() { return plugin_; }

    static bool IsPermitted(Permission permission);
    // Replaces any request still pending.
    static void RequestPremission(Permission permission, std::function<void()> onGranted,
                                  std::function<void()> onDenied);
    static bool hasPendingRequest() { return static_cast<bool>(granted_ || denied_); }

    // The plugin's answers.
    void OnPermissionGranted();
    void OnPermissionDenied();
    // Neither granted nor denied (the request was dismissed): no action runs.
    void OnPermissionUnanswered();

    // Tests start without a plugin or a pending request.
    static void resetClassState();

private:
    // Taken out first, so an action may ask again.
    static std::function<void()> takeAnswer(std::function<void()>& kept);

    static PermissionPlugin* plugin_;
    static std::function<void()> granted_;
    static std::function<void()> denied_;
};

}  // namespace tonkerel
