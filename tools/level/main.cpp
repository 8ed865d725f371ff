// tonkerel-level: prints and checks level files with the game's own reader, and writes the song
// table.
#include <iostream>

#include "tools/level/level_tool.h"

int main(int argc, char** argv) {
    return tonkerel::LevelTool::run(argc, argv, std::cout, std::cerr);
}
