/*
 * Declares the subcommands on one CLI11 app, parses the arguments once, then hands over to the
 * command that was named. Options land in local variables that the app refers to, so these are
 * declared before parsing and read after it. The command's return value becomes the tool's exit
 * status.
 */
#include "tools/level/level_tool.h"

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/level/level_build.h"
#include "tools/level/level_check.h"
#include "tools/level/level_convert.h"
#include "tools/level/level_info.h"
#include "tools/level/level_song_table.h"

namespace tonkerel {

int LevelTool::run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"tonkerel-level: print and check Tonkerel level files, and make the song table",
                 "tonkerel-level"};
    // A call without a command fails in parsing, so the dispatch at the end can count on one
    // having been parsed.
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

    std::vector<std::string> tableFiles;
    std::string tableOut;
    std::string tableOrder;
    CLI::App* songTable = app.add_subcommand(
        "songtable", "Write the built-in song table (id, title, singer) from level files");
    songTable->add_option("LEVEL", tableFiles, "Level files, in catalogue order")
        ->required()
        ->type_name("FILE");
    songTable->add_option("-o,--output", tableOut, "Table file to write (default: print it)")
        ->type_name("FILE");
    songTable
        ->add_option("--order", tableOrder,
                     "Text file with one song id a line: the catalogue order")
        ->type_name("FILE");

    // The same struct goes to addTo before parsing and to run afterwards, so it has to outlive the
    // parse.
    LevelBuild::Options buildOptions;
    CLI::App* build = LevelBuild::addTo(app, buildOptions);
    LevelConvert::Options convertOptions;
    CLI::App* convert = LevelConvert::addTo(app, convertOptions);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError: exit prints it to `out` and returns 0,
        // while real errors go to `err` with a nonzero code.
        return app.exit(e, out, err);
    }
    if (info->parsed()) return LevelInfo::run(infoFile, infoJson, out, err);
    if (build->parsed()) return LevelBuild::run(buildOptions, out, err);
    if (convert->parsed()) return LevelConvert::run(convertOptions, out, err);
    if (songTable->parsed()) return LevelSongTable::run(tableFiles, tableOrder, tableOut, out, err);
    // The other four commands have returned by now, so this is `check`, which reports on `out`
    // alone.
    return LevelCheck::run(checkFiles, out);
}

}  // namespace tonkerel
