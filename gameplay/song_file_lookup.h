// What the level sequencer needs from the song catalogue: the level file a song is stored
// under. Kept apart so the sequencer does not depend on the catalogue, and tests can hand in
// a small table.
#pragma once

#include <optional>
#include <string>

namespace tonkerel {

class SongFileLookup {
public:
    virtual ~SongFileLookup() = default;
    // The song's fileId; "" when the song has none (its level is named by its id); nothing for
    // a song the catalogue does not know.
    virtual std::optional<std::string> fileIdOf(const std::string& songId) const = 0;
};

}  // namespace tonkerel
