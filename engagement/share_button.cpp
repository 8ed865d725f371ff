#include "engagement/share_button.h"

#include "engagement/permission_requester.h"
#include "engine/core/log.h"
#include "framework/share_util.h"

namespace tonkerel {

void ShareButton::Share() {
    startRoutine(shareRoutine());
}

engine::Routine ShareButton::shareRoutine() {
    // Shared with the grant, which may come after this routine has given up.
    auto permitted = std::make_shared<bool>(false);
    if (PermissionRequester::IsPermitted(Permission::WRITE_EXTERNAL_STORAGE)) {
        *permitted = true;
    } else {
        PermissionRequester::RequestPremission(
            Permission::WRITE_EXTERNAL_STORAGE, [permitted] { *permitted = true; },
            [] { engine::Log::error(kDeniedLog); });
    }
    co_await engine::waitSeconds(kPermissionWaitSeconds);
    if (!*permitted) {
        if (onShare) onShare(ShareEvent{});
        co_return;
    }
    co_await ShareUtil::ShareScreenshot(shareText);
}

}  // namespace tonkerel
