// The built-in songs: the shipped "song_table" resource read once at start-up into catalogue
// order, which is also the unlock order; its first song is the free one a new player starts with.
// Names come from the table itself so that start-up never parses a level. A missing or damaged
// table gives an empty one with an error line. Depends on engine::Resources and JsonUtil.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "progress/song.h"

namespace engine {
class Resources;
}

namespace tonkerel {

class SongData {
public:
    static constexpr const char* kResourcePath = "song_table";

    static SongData load(const engine::Resources& resources);
    // The table's text: {"songs": [{"id": ..., "songName": ..., "singer": ...,
    // "difficulty": ...}, ...]}; a song without a positive difficulty has none (0).
    static SongData fromJsonText(std::string_view text);

    // The built-in songs in catalogue order, every one locked, named by its id (fileId = id).
    const std::vector<Song>& listSong() const { return listSong_; }
    const std::vector<std::string>& builtInSongIds() const { return ids_; }
    // The first built-in id alone; empty when the table is.
    std::vector<std::string> freeSongIds() const;
    bool isBuiltIn(const std::string& songId) const { return idSet_.count(songId) > 0; }
    bool isFree(const std::string& songId) const;

private:
    void add(Song song);

    std::vector<Song> listSong_;
    std::vector<std::string> ids_;
    std::unordered_set<std::string> idSet_;
};

}  // namespace tonkerel
