#include "tools/level/level_tool.h"

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/level/level_check.h"
#include "tools/level/level_info.h"

namespace tonkerel {

int LevelTool::run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"tonkerel-level: print and check Tonkerel level files", "tonkerel-level"};
    app.require_subcommand(1);

    std::string infoFile;
    bool infoJson = false;
    CLI::App* info = app.add_subcommand("info", "Print what the game reads from a level file");
    info->add_option("FILE", infoFile, "Level file (\".json\" may be left off)")->required();
    info->add_flag("--json", infoJson, "Print every field, row, cell and note as JSON");

    std::vector<std::string> checkFiles;
    CLI::App* check =
        app.add_subcommand("check", "Report every problem that would make a level misbehave");
    check->add_option("FILE", checkFiles, "Level files")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }
    if (info->parsed()) return LevelInfo::run(infoFile, infoJson, out, err);
    return LevelCheck::run(checkFiles, out);
}

}  // namespace tonkerel
