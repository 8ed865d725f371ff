// The desktop's answer to the storage permissions: the game may write (and read) external
// storage when it can write into the folder its shared pictures go to, and not otherwise. It
// answers a request at once through the live PermissionRequester; a permission the desktop
// has no such thing for gets the answer that settles nothing.
// Depends on PermissionRequester.
#pragma once

#include <filesystem>
#include <string>

#include "engagement/permission_requester.h"

namespace tonkerel {

class DesktopPermissionPlugin : public PermissionPlugin {
public:
    explicit DesktopPermissionPlugin(std::filesystem::path folder) : folder_(std::move(folder)) {}

    bool hasPermission(const std::string& permission) override;
    void requestPermission(const std::string& permission) override;

    const std::filesystem::path& folder() const { return folder_; }
    // Makes the folder when it is missing and tries a file in it.
    static bool canWriteInto(const std::filesystem::path& folder);

private:
    static bool isStorage(const std::string& permission);

    std::filesystem::path folder_;
};

}  // namespace tonkerel
