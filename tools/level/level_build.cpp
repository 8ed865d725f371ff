#include "tools/level/level_build.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "tools/level/level_check.h"
#include "tools/level/level_file.h"
#include "tools/level/level_song_table.h"
#include "tools/level/song_level_writer.h"
#include "tools/level/song_source.h"

namespace tonkerel {
namespace {

constexpr std::string_view kSongExtension = ".song";

bool writeFile(const std::filesystem::path& path, const std::string& text, std::ostream& err) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        err << path.string() << ": cannot be written\n";
        return false;
    }
    return true;
}

// Builds one song into `outputDir`; the level's path, or nothing after reporting why.
std::optional<std::string> buildSong(const std::string& path,
                                     const std::filesystem::path& outputDir, std::ostream& out,
                                     std::ostream& err) {
    std::string error;
    const std::optional<std::string> text = LevelFile::read(path, error);
    if (!text) {
        err << path << ": " << error << "\n";
        return std::nullopt;
    }
    SongSource::Result parsed = SongSource::parse(*text, path);
    for (const std::string& problem : parsed.problems)
        err << problem << "\n";
    if (!parsed.song) return std::nullopt;
    const SongLevelWriter::Result level = SongLevelWriter::write(*parsed.song, path);
    for (const std::string& problem : level.problems)
        err << problem << "\n";
    if (!level.text) return std::nullopt;

    // The writer should only make levels the checker passes; say so loudly if it does not.
    const LevelCheck::Report report = LevelCheck::checkText(*level.text);
    for (const std::string& problem : report.problems)
        err << path << ": the level built from it fails the check: " << problem << "\n";
    if (!report.problems.empty()) return std::nullopt;

    const std::filesystem::path target = outputDir / (LevelFile::idOf(path) + ".json");
    if (!writeFile(target, *level.text, err)) return std::nullopt;
    out << target.string() << ": " << report.boxes << " boxes\n";
    return target.string();
}

std::set<std::string> idsListedIn(const std::string& orderText) {
    std::set<std::string> ids;
    std::istringstream lines(orderText);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string id;
        if (words >> id) ids.insert(id);
    }
    return ids;
}

// Every song must have its place in the unlock order; the table checks the other way round.
bool allOrdered(const std::vector<std::string>& songs, const std::string& orderFile,
                std::ostream& err) {
    std::string error;
    const std::optional<std::string> orderText = LevelFile::read(orderFile, error);
    if (!orderText) {
        err << orderFile << ": " << error << "\n";
        return false;
    }
    const std::set<std::string> listed = idsListedIn(*orderText);
    bool all = true;
    for (const std::string& song : songs) {
        const std::string id = LevelFile::idOf(song);
        if (listed.count(id) != 0) continue;
        err << song << ": \"" << id << "\" is not in " << orderFile
            << ": add it where it belongs in the unlock order\n";
        all = false;
    }
    return all;
}

// Paths that are not ".song" files, or two songs with one id.
bool namesAreGood(const std::vector<std::string>& songs, std::ostream& err) {
    bool good = true;
    std::set<std::string> ids;
    for (const std::string& song : songs) {
        if (std::filesystem::path(song).extension() != kSongExtension) {
            err << song << ": not a song source: its name must end in \".song\"\n";
            good = false;
        } else if (!ids.insert(LevelFile::idOf(song)).second) {
            err << song << ": another song given has the id \"" << LevelFile::idOf(song) << "\"\n";
            good = false;
        }
    }
    return good;
}

}  // namespace

CLI::App* LevelBuild::addTo(CLI::App& tool, Options& options) {
    CLI::App* build = tool.add_subcommand(
        "build", "Build song sources (.song) into levels, and the song table from them");
    build->add_option("SONG", options.songs, "Song sources; each gives DIR/<id>.json")
        ->required()
        ->type_name("FILE");
    build->add_option("-o,--output", options.outputDir, "Folder the levels are written to")
        ->required()
        ->type_name("DIR");
    build
        ->add_option("--order", options.orderFile,
                     "Text file with one song id a line: the catalogue order (with --table)")
        ->type_name("FILE");
    build->add_option("--table", options.tableFile, "Song table to write (with --order)")
        ->type_name("FILE");
    return build;
}

int LevelBuild::run(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.orderFile.empty() != options.tableFile.empty()) {
        err << "build: --order and --table go together: the table is written in the order's "
               "order\n";
        return 1;
    }
    if (!namesAreGood(options.songs, err)) return 1;
    std::error_code error;
    std::filesystem::create_directories(options.outputDir, error);
    if (error) {
        err << options.outputDir << ": cannot create the folder: " << error.message() << "\n";
        return 1;
    }
    std::vector<std::string> levels;
    for (const std::string& song : options.songs) {
        if (std::optional<std::string> level = buildSong(song, options.outputDir, out, err))
            levels.push_back(std::move(*level));
    }
    if (levels.size() != options.songs.size()) return 1;
    if (options.orderFile.empty()) return 0;
    if (!allOrdered(options.songs, options.orderFile, err)) return 1;
    return LevelSongTable::run(levels, options.orderFile, options.tableFile, out, err);
}

}  // namespace tonkerel
