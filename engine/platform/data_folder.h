// The game's private, persistent data folder. Every name handed in is checked here, since
// names (song ids) arrive from the network: a name may start with one "/" and must then be a
// single plain file name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
  public:
    // Creates the folder (and its parents) when missing; ok() tells whether that worked.
    explicit DataFolder(std::filesystem::path root);

    // --data-dir when given, else TONKEREL_DATA_DIR, else $XDG_DATA_HOME/tonkerel, else
    // ~/.local/share/tonkerel.
    static std::filesystem::path resolveDefault(const std::string& commandLineDir = "");

    bool ok() const { return ok_; }
    const std::filesystem::path& root() const { return root_; }
    // root + "/" + name as text, the way callers that log paths expect to see it.
    std::string joined(std::string_view name) const;

    // The file a name stands for, or nothing (with an error log) for a name that is empty, holds
    // "..", ".", a separator past the leading one, a NUL or a backslash.
    std::optional<std::filesystem::path> resolve(std::string_view name) const;
    // Whether resolve() would take this name (checked without logging).
    static bool isSafeName(std::string_view name);

  private:
    std::filesystem::path root_;
    bool ok_ = false;
};

}  // namespace engine
