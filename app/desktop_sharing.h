// Sharing as the desktop game does it, for the main scene: the storage permission answered by
// whether the pictures folder can be written, and the share facility that saves a copy there,
// copies the text and the path to the clipboard and says where on a toast. Installed for the
// scene's life; share controls are attached to it. Depends on DesktopPermissionPlugin,
// DesktopShare, ShareButton and ShareUtil.
#pragma once

#include <filesystem>
#include <functional>

#include "engagement/desktop_permission_plugin.h"
#include "engagement/desktop_share.h"

namespace engine {
class Button;
}

namespace tonkerel {

class ShareButton;

class DesktopSharing {
public:
    // An empty folder: the user's pictures folder.
    DesktopSharing(const std::filesystem::path& picturesFolder, DesktopShare::Toast toast);
    ~DesktopSharing();
    DesktopSharing(const DesktopSharing&) = delete;
    DesktopSharing& operator=(const DesktopSharing&) = delete;

    // Makes `control` share the game's screen with the game's share text.
    ShareButton& attach(engine::Button& control);

    const std::filesystem::path& picturesFolder() const { return plugin_.folder(); }
    // Told of every tap's outcome, shared or not.
    std::function<void(const ShareEvent&)> onShare;

private:
    DesktopPermissionPlugin plugin_;
    DesktopShare facility_;
};

}  // namespace tonkerel
