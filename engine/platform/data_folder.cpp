// The private data folder: where it lives (command line, environment, XDG default) and which
// names may be opened in it. Depends on the standard file system library, POSIX getpwuid for
// a missing $HOME, and the engine log.
#include "engine/platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kFolderName = "tonkerel";
constexpr char kHexDigits[] = "0123456789abcdef";

// A name as it may appear in a log line: NULs and other control bytes made visible.
std::string printable(std::string_view name) {
    std::string text;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            text += c;
        } else {
            text += "\\x";
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0x0f];
        }
    }
    return text;
}

// Callers write "/" + id + ".json"; that single leading separator is not part of the name.
std::string_view withoutLeadingSeparator(std::string_view name) {
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return name;
}

std::string environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? std::string(value) : std::string();
}

std::filesystem::path homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    ok_ = std::filesystem::is_directory(root_, ec);
    if (!ok_) {
        Log::error("DataFolder: cannot create " + root_.string() +
                   (ec ? ": " + ec.message() : std::string()));
    }
}

std::filesystem::path DataFolder::resolveDefault(const std::string& commandLineDir) {
    if (!commandLineDir.empty()) return commandLineDir;
    if (std::string fromEnvironment = environment("TONKEREL_DATA_DIR"); !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    // XDG asks for relative values to be ignored.
    if (std::filesystem::path xdg = environment("XDG_DATA_HOME"); !xdg.empty()) {
        if (xdg.is_absolute()) return xdg / kFolderName;
        Log::warning("DataFolder: ignoring relative XDG_DATA_HOME \"" + xdg.string() + "\"");
    }
    std::filesystem::path home = homeFolder();
    if (home.empty()) {
        Log::error("DataFolder: no home folder known; using ./" + std::string(kFolderName));
        return kFolderName;
    }
    return home / ".local" / "share" / kFolderName;
}

std::string DataFolder::joined(std::string_view name) const {
    return root_.string() + "/" + std::string(name);
}

bool DataFolder::isSafeName(std::string_view name) {
    std::string_view plain = withoutLeadingSeparator(name);
    return !plain.empty() && plain != "." && plain != ".." &&
           plain.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> DataFolder::resolve(std::string_view name) const {
    if (!isSafeName(name)) {
        Log::error("DataFolder: refused file name \"" + printable(name) + "\"");
        return std::nullopt;
    }
    return root_ / withoutLeadingSeparator(name);
}

}  // namespace engine
