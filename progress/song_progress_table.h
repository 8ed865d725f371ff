// The per-song progress of a whole list of songs, read at once: one query per kind of key
// instead of one read per song, for the walks over every song (the status set-up, the song list,
// the catalogue's searches by lock). A snapshot: it is not kept in step with later writes, and
// whoever writes while walking notes the change in it too. Plain data; GameDataManager fills it.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tonkerel {

// One song's values, each as the hub's getter reads it.
struct SongProgress {
    int stars = 0;           // getHighScoreStar
    bool unlocked = false;   // isSongUnlock
    int ads = 0;             // getNumberAdsOfSong
    bool favourite = false;  // isFavoriteSong
};

// Where each song id stands in a list of songs with distinct ids.
using SongPositions = std::unordered_map<std::string_view, std::size_t>;

class SongProgressTable {
public:
    // Which keys to read.
    static constexpr int kStars = 1;
    static constexpr int kUnlock = 2;
    static constexpr int kAds = 4;
    static constexpr int kFavourite = 8;

    explicit SongProgressTable(std::size_t songs) : rows_(songs) {}

    // Indexed like the songs it was read for.
    SongProgress& operator[](std::size_t i) { return rows_[i]; }
    const SongProgress& operator[](std::size_t i) const { return rows_[i]; }
    std::size_t size() const { return rows_.size(); }

private:
    std::vector<SongProgress> rows_;
};

}  // namespace tonkerel
