// The song sources the game ships, each read by the song parser, for the tests that check
// every song's content.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/level/song_source.h"

namespace shippedsongs {

struct ShippedSong {
    std::string file;
    tonkerel::SongSource::Result parsed;
};

// In file-name order, so failures read the same on every machine.
inline std::vector<ShippedSong> all() {
    const std::filesystem::path folder =
        std::filesystem::path(TONKEREL_SOURCE_CONTENT_DIR) / "songs";
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".song") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<ShippedSong> songs;
    for (const std::filesystem::path& path : paths) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        const std::string name = path.filename().string();
        songs.push_back({name, tonkerel::SongSource::parse(text.str(), name)});
    }
    return songs;
}

}  // namespace shippedsongs
