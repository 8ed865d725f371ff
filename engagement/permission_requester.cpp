#include "engagement/permission_requester.h"

#include "engine/core/log.h"

namespace tonkerel {

PermissionPlugin* PermissionRequester::plugin_ = nullptr;
std::function<void()> PermissionRequester::granted_;
std::function<void()> PermissionRequester::denied_;

std::string PermissionRequester::PermissionString(Permission permission) {
    switch (permission) {
        case Permission::WRITE_EXTERNAL_STORAGE:
            return "android.permission.WRITE_EXTERNAL_STORAGE";
        case Permission::READ_EXTERNAL_STORAGE:
            return "android.permission.READ_EXTERNAL_STORAGE";
        case Permission::ACCESS_COARSE_LOCATION:
            return "android.permission.ACCESS_COARSE_LOCATION";
    }
    return "android.permission.UNKNOWN";
}

bool PermissionRequester::IsPermitted(Permission permission) {
    return plugin_ && plugin_->hasPermission(PermissionString(permission));
}

void PermissionRequester::RequestPremission(Permission permission, std::function<void()> onGranted,
                                            std::function<void()> onDenied) {
    // Kept before asking: a plugin may answer at once.
    granted_ = std::move(onGranted);
    denied_ = std::move(onDenied);
    if (!plugin_) {
        engine::Log::warning("No permission plugin to ask for " + PermissionString(permission));
        return;
    }
    // The answer comes to the live requester; make sure there is one.
    Instance();
    plugin_->requestPermission(PermissionString(permission));
}

std::function<void()> PermissionRequester::takeAnswer(std::function<void()>& kept) {
    std::function<void()> action = std::move(kept);
    granted_ = nullptr;
    denied_ = nullptr;
    return action;
}

void PermissionRequester::OnPermissionGranted() {
    if (auto action = takeAnswer(granted_)) action();
}

void PermissionRequester::OnPermissionDenied() {
    if (auto action = takeAnswer(denied_)) action();
}

void PermissionRequester::OnPermissionUnanswered() {
    takeAnswer(granted_);
}

void PermissionRequester::resetClassState() {
    MonoSingleton<PermissionRequester>::resetClassState();
    plugin_ = nullptr;
    granted_ = nullptr;
    denied_ = nullptr;
}

}  // namespace tonkerel
