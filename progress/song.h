// One entry of the song catalogue. Plain data: the catalogue builds these from the built-in song
// table and from the backend's stored song entries. No dependencies.
#pragma once

#include <string>
#include <utility>

namespace tonkerel {

struct Song {
    Song() = default;
    Song(std::string id, std::string fileId, std::string songName, std::string singer, bool unlock)
        : songName(std::move(songName)),
          singer(std::move(singer)),
          id(std::move(id)),
          fileId(std::move(fileId)),
          unlock(unlock) {}

    std::string songName;
    std::string singer;
    // Also the suffix of every per-song progress key.
    std::string id;
    // The level file's name; "" means the level is named by the id.
    std::string fileId;
    // The state when the entry was built; the live state is always read from the store.
    bool unlock = false;
    // How hard one pass is, in taps a second as the level tool measures it; 0 when unknown
    // (a song from the backend).
    float difficulty = 0;
};

}  // namespace tonkerel
