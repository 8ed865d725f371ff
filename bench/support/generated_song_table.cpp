#include "bench/support/generated_song_table.h"

#include <nlohmann/json.hpp>

namespace bench {

std::string GeneratedSongTable::json(int songs, int indent) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < songs; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({{"id", "artist-" + n + "_song-title-number-" + n},
                        {"songName", "Song Title Number " + n},
                        {"singer", "Artist " + n}});
    }
    return nlohmann::json{{"songs", std::move(list)}}.dump(indent);
}

}  // namespace bench
