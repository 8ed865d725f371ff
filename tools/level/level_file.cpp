/*
 * Loads a level file's text for the tool's commands and derives a level's id from its path.
 * Reading settles which file is meant, refuses an oversized one and only then opens it; failures
 * come back as a reason without the path, which callers put in front.
 */
#include "tools/level/level_file.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "gameplay/level_limits.h"

namespace tonkerel {
namespace {

// The error_code overload does not throw: a path that cannot be examined counts as not a regular
// file.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::optional<std::string> LevelFile::read(const std::string& path, std::string& error) {
    std::filesystem::path file(path);
    // The exact path wins when both exist; ".json" is tried only if it names no regular file, for
    // instance a folder.
    if (!isRegularFile(file) && isRegularFile(path + ".json")) file = path + ".json";
    if (!isRegularFile(file)) {
        error = "no such file";
        return std::nullopt;
    }
    // Refused before it is read: nothing that large is a level.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // If the size cannot be found, the open below decides instead.
    if (!ec && size > LevelLimits::kLargestFileBytes) {
        error = "the file has " + LevelLimits::sizeProblem(static_cast<std::size_t>(size));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "could not be opened";
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "could not be read";
        return std::nullopt;
    }
    return text;
}

// Only the last extension goes: "Level/a.b.json" gives "a.b".
std::string LevelFile::idOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace tonkerel
