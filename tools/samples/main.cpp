// tonkerel-samples: renders the game's piano and effect clips at build time.
#include <iostream>

#include "tools/samples/sample_tool.h"

int main(int argc, char** argv) {
    return tonkerel::SampleTool::run(argc, argv, std::cout, std::cerr);
}
