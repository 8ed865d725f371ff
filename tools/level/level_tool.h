// The command line of tonkerel-level (CLI11): `info FILE [--json]`, `check FILE...`,
// `songtable LEVEL... [-o FILE] [--order FILE]`, `build [SONG...] [--level LEVEL...] -o DIR
// [--order FILE --table FILE]` and `convert FILE.mid -o LEVEL.json [...]`, plus --help on the tool and on each command.
// Kept out of main() so tests can run it with their own arguments and streams.
#pragma once

#include <ostream>

namespace tonkerel {

class LevelTool {
public:
    // The process exit status: 0 when all went well, 1 for a problem in a level file, and
    // CLI11's own code for a bad command line.
    static int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};

}  // namespace tonkerel
