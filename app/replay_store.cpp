#include "app/replay_store.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace tonkerel {
namespace {

// A replay of a ten-minute play is a few hundred kilobytes; anything far beyond is no replay.
constexpr std::uintmax_t kLargestReplayBytes = 16u << 20;

}  // namespace

std::string ReplayStore::fileNameOf(const std::string& songId) {
    std::string name = songId;
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!plain) c = '_';
    }
    if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
    return name + ".replay";
}

std::filesystem::path ReplayStore::bestPath(const std::string& songId) const {
    return folder_ / "Best" / fileNameOf(songId);
}

std::filesystem::path ReplayStore::exchangePath(const std::string& songId) const {
    return folder_ / fileNameOf(songId);
}

std::optional<ReplayFile> ReplayStore::read(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) {
        if (error) *error = "it cannot be read";
        return std::nullopt;
    }
    if (size > kLargestReplayBytes) {
        if (error) *error = "it is too large for a replay";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        if (error) *error = "it cannot be read";
        return std::nullopt;
    }
    return ReplayFile::parse(text.str(), error);
}

std::optional<ReplayFile> ReplayStore::best(const std::string& songId) const {
    const std::filesystem::path path = bestPath(songId);
    std::error_code code;
    if (!std::filesystem::exists(path, code)) return std::nullopt;
    std::string why;
    std::optional<ReplayFile> replay = read(path, &why);
    if (!replay) engine::Log::warning("The kept replay " + path.string() + " is set aside: " + why);
    return replay;
}

bool ReplayStore::write(const std::filesystem::path& path, const ReplayFile& replay) const {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::string why;
    if (code || !engine::AtomicFile::write(path, replay.format(), why)) {
        engine::Log::error("Cannot write the replay " + path.string() + ": " +
                           (code ? code.message() : why));
        return false;
    }
    return true;
}

bool ReplayStore::keepIfBetter(const ReplayFile& replay) {
    const std::optional<ReplayFile> kept = best(replay.songId);
    // A play on another version of the level takes the place of the old one whatever it scored.
    if (kept && kept->levelFingerprint == replay.levelFingerprint && kept->score >= replay.score)
        return false;
    if (!write(bestPath(replay.songId), replay)) return false;
    engine::Log::info("Kept the best play of " + replay.songId + ": " +
                      std::to_string(replay.score));
    return true;
}

std::optional<std::filesystem::path> ReplayStore::exportBest(const std::string& songId) {
    const std::optional<ReplayFile> kept = best(songId);
    if (!kept) return std::nullopt;
    const std::filesystem::path path = exchangePath(songId);
    if (!write(path, *kept)) return std::nullopt;
    return path;
}

}  // namespace tonkerel
