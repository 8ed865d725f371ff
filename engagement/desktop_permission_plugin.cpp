#include "engagement/desktop_permission_plugin.h"

#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace tonkerel {

bool DesktopPermissionPlugin::isStorage(const std::string& permission) {
    return permission ==
               PermissionRequester::PermissionString(Permission::WRITE_EXTERNAL_STORAGE) ||
           permission == PermissionRequester::PermissionString(Permission::READ_EXTERNAL_STORAGE);
}

// Trying is the only sure test: modes say nothing to root, a read-only mount or a full disk.
bool DesktopPermissionPlugin::canWriteInto(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return false;
    const std::filesystem::path probe = folder / ".tonkerel-write-check";
    bool written = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        written = static_cast<bool>(out << 'x') && static_cast<bool>(out.flush());
    }
    std::filesystem::remove(probe, error);
    return written;
}

bool DesktopPermissionPlugin::hasPermission(const std::string& permission) {
    return isStorage(permission) && canWriteInto(folder_);
}

void DesktopPermissionPlugin::requestPermission(const std::string& permission) {
    PermissionRequester* requester = PermissionRequester::Instance();
    if (!isStorage(permission)) {
        requester->OnPermissionUnanswered();
        return;
    }
    if (canWriteInto(folder_)) {
        requester->OnPermissionGranted();
    } else {
        engine::Log::warning("Cannot write into " + folder_.string() +
                             "; storage is not permitted");
        requester->OnPermissionDenied();
    }
}

}  // namespace tonkerel
