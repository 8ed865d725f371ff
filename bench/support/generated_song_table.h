// A song table of made-up songs for the benchmarks that list or load many, with ids and names
// shaped like the real ones: "artist-name_song-title".
#pragma once

#include <string>

namespace bench {

class GeneratedSongTable {
public:
    // The table's JSON text for `songs` songs; `indent` as nlohmann::json::dump takes it (-1:
    // all on one line).
    static std::string json(int songs, int indent = -1);
};

}  // namespace bench
