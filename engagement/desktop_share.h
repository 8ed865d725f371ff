// The desktop's share facility, in place of a phone's share sheet: a copy of the picture goes
// into the user's pictures folder (under a free name, so earlier shares are kept), the text and
// the picture's path go on the clipboard (where the screen has one), and a toast says where the
// picture is. The pictures folder is the one the desktop's user directories name.
// Depends on the engine's display and log, and ShareEvent.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engagement/share_event.h"

namespace tonkerel {

class DesktopShare {
public:
    using Toast = std::function<void(const std::string&)>;

    DesktopShare(std::filesystem::path picturesFolder, Toast toast)
        : folder_(std::move(picturesFolder)), toast_(std::move(toast)) {}

    // ShareUtil's share facility.
    void share(const std::string& text, const std::string& picture);
    // Told of each share once it is done.
    std::function<void(const ShareEvent&)> onShared;

    const std::filesystem::path& folder() const { return folder_; }

    // The user's pictures folder: XDG_PICTURES_DIR of user-dirs.dirs in the config folder, the
    // file `xdg-user-dir PICTURES` reads, else ~/Pictures; empty without a home.
    static std::filesystem::path userPicturesFolder();
    // XDG_PICTURES_DIR in the text of a user-dirs.dirs, "$HOME" made `home`; nothing when the
    // file does not set it, or sets it to the home itself (the desktop's way to say none).
    static std::optional<std::filesystem::path> picturesDirIn(std::string_view userDirs,
                                                              const std::filesystem::path& home);
    // `name` in `folder`, or its first numbered form ("Tonkerel (2).png") not taken yet.
    static std::filesystem::path freeNameIn(const std::filesystem::path& folder,
                                            const std::string& name);

private:
    // False, with a log line, when the copy could not be made.
    bool saveCopy(const std::filesystem::path& from, std::filesystem::path& to) const;
    // ~ for the home, as the player knows the path.
    static std::string shown(const std::filesystem::path& path);

    std::filesystem::path folder_;
    Toast toast_;
};

}  // namespace tonkerel
