// `tonkerel-level songtable`: the built-in song table the game reads at start-up
// ({"songs": [{"id", "songName", "singer", "difficulty"}, ...]}) made from level files, so the
// table's names always match the levels and the song list can show how hard each song is
// without reading its level (LevelDifficulty; a level without boxes has no figure). A song's id is
// its file's name without folder and extension; title and singer come from the level through the
// game's own reader. The order of the files is the catalogue order, unless an order file (one id a
// line) says otherwise. The finished table is read back with the game's table reader before it is
// written, so the game takes every row. Depends on LevelData, LevelDifficulty, SongData, LevelFile,
// JsonUtil and AtomicFile.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tonkerel {

class LevelSongTable {
public:
    struct Row {
        std::string id;
        std::string songName;
        std::string singer;
        std::optional<double> difficulty;
        // The level file the row came from, for messages.
        std::string path;
    };

    // One row per level, in the order given. Nothing when a level cannot be read, is not a
    // JSON object or shares its id with another; every problem is one "FILE: ..." line on
    // `err`. A level without a title is named by its id, one without a singer gets "", each
    // with a warning line.
    static std::optional<std::vector<Row>> readLevels(const std::vector<std::string>& paths,
                                                      std::ostream& err);
    // The rows in the order of `orderText` (one id a line; blank lines and spaces around an id
    // are ignored). Rows the order does not name follow in their own order, each with a
    // warning. Nothing when the order names an id twice or one that has no row.
    static std::optional<std::vector<Row>> ordered(std::vector<Row> rows,
                                                   const std::string& orderText,
                                                   const std::string& orderName, std::ostream& err);
    // The table's text: two-space indents, keys in the order id, songName, singer, difficulty
    // (left out when there is none), and a final newline.
    static std::string toJsonText(const std::vector<Row>& rows);

    // Writes the table to `outFile` (replaced in one step: a reader sees the old table or the
    // new one, never half of either) or, when it is empty, to `out`. 0 when written, 1 with
    // the reason on `err` otherwise; nothing is written then.
    static int run(const std::vector<std::string>& paths, const std::string& orderFile,
                   const std::string& outFile, std::ostream& out, std::ostream& err);
};

}  // namespace tonkerel
