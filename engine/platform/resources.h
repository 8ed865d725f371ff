// Read-only game content by path ("Level/beethoven_ode-to-joy", "Audio/piano_60", "bg_music_data"),
// looked up in a list of content folders. As with packaged assets, the path carries no file
// extension; the first file found under a known extension wins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    explicit Resources(std::vector<std::filesystem::path> roots);

    // TONKEREL_CONTENT_DIR when set, then the build's generated content, then the source tree's.
    static std::vector<std::filesystem::path> defaultRoots();

    std::optional<std::filesystem::path> locate(std::string_view path) const;
    std::optional<std::string> loadText(std::string_view path) const;
    std::optional<std::vector<std::uint8_t>> loadBytes(std::string_view path) const;

    const std::vector<std::filesystem::path>& roots() const { return roots_; }

private:
    template <typename Bytes>
    std::optional<Bytes> load(std::string_view path) const;

    std::vector<std::filesystem::path> roots_;
};

}  // namespace engine
