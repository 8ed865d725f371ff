// Lets the level sequencer find a song's level file in the catalogue: the song's fileId, or
// nothing for a song the catalogue does not list. Depends on SongCatalogue.
#pragma once

#include "gameplay/song_file_lookup.h"

namespace tonkerel {

class SongCatalogue;

class CatalogueSongLookup : public SongFileLookup {
public:
    explicit CatalogueSongLookup(SongCatalogue& catalogue) : catalogue_(catalogue) {}

    std::optional<std::string> fileIdOf(const std::string& songId) const override;

private:
    SongCatalogue& catalogue_;
};

}  // namespace tonkerel
