// The replays the data folder keeps, under "Replays/": the best play of each song (the one with
// the highest score so far) as "Replays/Best/<song>.replay", and the file a song's replay is
// exported to and imported from, "Replays/<song>.replay" (so a file exported on one computer
// imports on another once it is put in that folder). Depends on ReplayFile and AtomicFile.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/replay_file.h"

namespace tonkerel {

class ReplayStore {
public:
    // `folder` is the data folder's "Replays".
    explicit ReplayStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path bestPath(const std::string& songId) const;
    std::filesystem::path exchangePath(const std::string& songId) const;

    // The song's best play, when one is kept and readable (an unreadable one is logged).
    std::optional<ReplayFile> best(const std::string& songId) const;
    // Keeps `replay` as its song's best when it scores more than the kept one (or none is kept,
    // or the kept one is of another version of the level); whether it was kept.
    bool keepIfBetter(const ReplayFile& replay);
    // Writes the song's best play to its exchange file; the file's path, or nothing when no play
    // is kept or the file cannot be written (logged).
    std::optional<std::filesystem::path> exportBest(const std::string& songId);

    // A replay file anywhere; nothing, with `error` saying why, when it cannot be read or is
    // none.
    static std::optional<ReplayFile> read(const std::filesystem::path& path, std::string* error);

private:
    // Song ids become file names: anything but letters, digits, '-', '_' and '.' turns into '_'.
    static std::string fileNameOf(const std::string& songId);
    bool write(const std::filesystem::path& path, const ReplayFile& replay) const;

    std::filesystem::path folder_;
};

}  // namespace tonkerel
