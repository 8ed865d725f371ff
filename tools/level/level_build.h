// `tonkerel-level build SONG... -o DIR [--order FILE --table FILE]`: builds each `.song`
// source into DIR/<id>.json (the id is the file's name without ".song"), checks every level it
// writes as `check` does, and with an order file writes the built-in song table from the built
// levels in that order (LevelSongTable), every song being listed there. One "FILE:LINE:
// message" line per problem on `err`. Depends on SongSource, SongLevelWriter, LevelCheck,
// LevelSongTable and LevelFile.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tonkerel {

class LevelBuild {
public:
    struct Options {
        std::vector<std::string> songs;
        std::string outputDir;
        // Both or neither.
        std::string orderFile;
        std::string tableFile;
    };

    // Adds the `build` command to the tool's command line, filling `options` when it is used.
    static CLI::App* addTo(CLI::App& tool, Options& options);

    // 0 when every song was built (and the table written); 1 when anything went wrong. Songs
    // that build are written even when others fail; the table is written only when all built.
    static int run(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace tonkerel
