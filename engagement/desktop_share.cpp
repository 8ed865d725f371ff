#include "engagement/desktop_share.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/display.h"

namespace tonkerel {
namespace {

constexpr int kMostCopies = 1000;

std::filesystem::path home() {
    const char* value = std::getenv("HOME");
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// The quoted value of a user-dirs.dirs line, its \" and \\ undone.
std::optional<std::string> quoted(std::string_view text) {
    if (text.size() < 2 || text.front() != '"') return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') return value;
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i];
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> DesktopShare::picturesDirIn(
    std::string_view userDirs, const std::filesystem::path& home) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    std::optional<std::filesystem::path> found;
    std::istringstream lines{std::string(userDirs)};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
        const std::optional<std::string> value =
            quoted(std::string_view(line).substr(start + kKey.size()));
        if (!value) continue;
        std::string path = *value;
        if (path.rfind("$HOME", 0) == 0) {
            path = (home / std::filesystem::path(path.substr(5)).relative_path()).string();
        } else if (path.empty() || path.front() != '/') {
            continue;
        }
        // The last setting counts, as it does when the shell reads the file.
        found = std::filesystem::path(path).lexically_normal();
    }
    if (found && found->lexically_relative(home.lexically_normal()) == ".") return std::nullopt;
    return found;
}

std::filesystem::path DesktopShare::userPicturesFolder() {
    const std::filesystem::path homeFolder = home();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configFolder =
        config && *config ? std::filesystem::path(config) : homeFolder / ".config";
    std::ifstream in(configFolder / "user-dirs.dirs");
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (auto folder = picturesDirIn(text.str(), homeFolder)) return *folder;
    }
    return homeFolder.empty() ? homeFolder : homeFolder / "Pictures";
}

std::filesystem::path DesktopShare::freeNameIn(const std::filesystem::path& folder,
                                               const std::string& name) {
    std::error_code error;
    std::filesystem::path candidate = folder / name;
    const std::filesystem::path stem = std::filesystem::path(name).stem();
    const std::filesystem::path extension = std::filesystem::path(name).extension();
    for (int n = 2; n <= kMostCopies && std::filesystem::exists(candidate, error); ++n) {
        candidate = folder / (stem.string() + " (" + std::to_string(n) + ")" + extension.string());
    }
    return candidate;
}

bool DesktopShare::saveCopy(const std::filesystem::path& from, std::filesystem::path& to) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    to = freeNameIn(folder_, from.filename().string());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        engine::Log::error("Could not save the shared picture as " + to.string() + ": " +
                           error.message());
        return false;
    }
    return true;
}

std::string DesktopShare::shown(const std::filesystem::path& path) {
    const std::filesystem::path homeFolder = home();
    if (homeFolder.empty()) return path.string();
    const std::filesystem::path inside = path.lexically_relative(homeFolder);
    if (inside.empty() || inside.begin()->string() == "..") return path.string();
    return (std::filesystem::path("~") / inside).string();
}

void DesktopShare::share(const std::string& text, const std::string& picture) {
    ShareEvent event;
    event.granted = true;
    event.picture = picture;
    std::filesystem::path copy;
    const bool saved = saveCopy(picture, copy);
    if (saved) event.savedTo = copy.string();
    event.copiedToClipboard = engine::Engine::current().display().setClipboardText(
        text + "\n" + (saved ? copy.string() : picture));
    if (toast_) {
        if (!saved) {
            toast_("Could not save the picture in " + shown(folder_));
        } else if (event.copiedToClipboard) {
            toast_("Saved to " + shown(copy) + ", with the text on the clipboard");
        } else {
            toast_("Saved to " + shown(copy));
        }
    }
    engine::Log::info("Shared " + picture + (saved ? " as " + copy.string() : std::string()));
    if (onShared) onShared(event);
}

}  // namespace tonkerel
