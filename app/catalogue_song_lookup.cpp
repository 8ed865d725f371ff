#include "app/catalogue_song_lookup.h"

#include "progress/song_catalogue.h"

namespace tonkerel {

std::optional<std::string> CatalogueSongLookup::fileIdOf(const std::string& songId) const {
    const std::optional<Song> song = catalogue_.getSongByID(songId);
    if (!song) return std::nullopt;
    return song->fileId;
}

}  // namespace tonkerel
