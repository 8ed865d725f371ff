// tonkerel-level: prints and checks level files with the game's own reader.
#include <iostream>

#include "tools/level/level_tool.h"

int main(int argc, char** argv) {
    return tonkerel::LevelTool::run(argc, argv, std::cout, std::cerr);
}
