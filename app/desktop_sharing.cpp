#include "app/desktop_sharing.h"

#include "engagement/permission_requester.h"
#include "engagement/share_button.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "framework/share_util.h"
#include "gameplay/game_constants.h"

namespace tonkerel {
namespace {

std::filesystem::path chosen(const std::filesystem::path& folder) {
    return folder.empty() ? DesktopShare::userPicturesFolder() : folder;
}

}  // namespace

DesktopSharing::DesktopSharing(const std::filesystem::path& picturesFolder,
                               DesktopShare::Toast toast)
    : plugin_(chosen(picturesFolder)), facility_(plugin_.folder(), std::move(toast)) {
    PermissionRequester::SetPlugin(&plugin_);
    DesktopShare* facility = &facility_;
    ShareUtil::SetNativeShare([facility](const std::string& text, const std::string& path) {
        facility->share(text, path);
    });
    facility_.onShared = [this](const ShareEvent& event) {
        if (onShare) onShare(event);
    };
}

DesktopSharing::~DesktopSharing() {
    if (PermissionRequester::plugin() == &plugin_) PermissionRequester::SetPlugin(nullptr);
    ShareUtil::SetNativeShare({});
}

ShareButton& DesktopSharing::attach(engine::Button& control) {
    ShareButton& share = *control.gameObject().addComponent<ShareButton>();
    share.shareText = GameConstants::kShareText;
    share.onShare = [this](const ShareEvent& event) {
        if (onShare) onShare(event);
    };
    engine::Handle<ShareButton> handle(&share);
    control.onClick.addListener([handle] {
        if (handle) handle->Share();
    });
    return share;
}

}  // namespace tonkerel
