// Runs tonkerel-level in the test's own process, as its command line would, and keeps what it
// printed and the exit status.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/level/level_tool.h"

namespace tooltest {

struct ToolRun {
    int status = 0;
    std::string out;
    std::string err;
};

// `args` follow the program's name: the command first ("build", "convert", ...).
inline ToolRun runLevelTool(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"tonkerel-level"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream out, err;
    ToolRun run;
    run.status = tonkerel::LevelTool::run(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The same with the command put in front of `args`.
inline ToolRun runLevelTool(const std::string& command, std::vector<std::string> args) {
    args.insert(args.begin(), command);
    return runLevelTool(args);
}

}  // namespace tooltest
