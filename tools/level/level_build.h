// `tonkerel-level build [SONG...] [--level LEVEL...] -o DIR [--order FILE --table FILE]`: builds
// each `.song` source into DIR/<id>.json (the id is the file's name without its extension),
// copies each ready-made level (a `.json` converted from MIDI or written by hand) there too,
// checks every level it writes as `check` does, and with an order file writes the built-in
// song table from those levels in that order (LevelSongTable): every song and level given must
// be listed there, and every id listed given. One "FILE:LINE: message" or "FILE: message" line
// per problem on `err`. Depends on SongSource, SongLevelWriter, LevelCheck, LevelSongTable,
// LevelFile and AtomicFile.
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
        // Ready-made levels, copied as they are once they pass the checks.
        std::vector<std::string> levels;
        std::string outputDir;
        // Both or neither.
        std::string orderFile;
        std::string tableFile;
    };

    // Adds the `build` command to the tool's command line, filling `options` when it is used.
    static CLI::App* addTo(CLI::App& tool, Options& options);

    // 0 when every song was built and every level copied (and the table written); 1 when
    // anything went wrong. Those that pass are written even when others fail; the table is
    // written only when all passed.
    static int run(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace tonkerel
