#include "tools/level/level_build.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "engine/platform/atomic_file.h"
#include "tools/level/level_check.h"
#include "tools/level/level_file.h"
#include "tools/level/level_song_table.h"
#include "tools/level/song_level_writer.h"
#include "tools/level/song_source.h"

namespace tonkerel {
namespace {

constexpr std::string_view kSongExtension = ".song";
constexpr std::string_view kLevelExtension = ".json";

// One file given to the build: a song source or a ready-made level.
struct Input {
    std::string path;
    bool isSong = true;
    std::string id() const { return LevelFile::idOf(path); }
    const char* kind() const { return isSong ? "song" : "level"; }
};

std::vector<Input> inputsOf(const LevelBuild::Options& options) {
    std::vector<Input> inputs;
    for (const std::string& song : options.songs)
        inputs.push_back({song, true});
    for (const std::string& level : options.levels)
        inputs.push_back({level, false});
    return inputs;
}

std::optional<std::string> levelFromSong(const std::string& path, std::ostream& err) {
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
    return level.text;
}

// A ready-made level is copied byte for byte.
std::optional<std::string> readyMadeLevel(const std::string& path, std::ostream& err) {
    std::string error;
    std::optional<std::string> text = LevelFile::read(path, error);
    if (!text) err << path << ": " << error << "\n";
    return text;
}

// Builds or copies one input into `outputDir`; the level's path, or nothing after reporting
// why.
std::optional<std::string> buildInput(const Input& input, const std::filesystem::path& outputDir,
                                      std::ostream& out, std::ostream& err) {
    const std::optional<std::string> text =
        input.isSong ? levelFromSong(input.path, err) : readyMadeLevel(input.path, err);
    if (!text) return std::nullopt;
    // A ready-made level must pass what `check` checks; the writer should only make levels
    // that pass, so a song's failing level is a fault of ours, said loudly.
    const LevelCheck::Report report = LevelCheck::checkText(*text);
    for (const std::string& problem : report.problems) {
        err << input.path << ": "
            << (input.isSong ? "the level built from it fails the check: " : "") << problem << "\n";
    }
    if (!report.problems.empty()) return std::nullopt;
    const std::filesystem::path target = outputDir / (input.id() + ".json");
    if (engine::AtomicFile::sameFile(input.path, target)) {
        err << target.string() << ": is " << input.path << " itself; build into another folder\n";
        return std::nullopt;
    }
    std::string error;
    if (!engine::AtomicFile::write(target, *text, error)) {
        err << target.string() << ": " << error << "\n";
        return std::nullopt;
    }
    out << target.string() << ": " << report.boxes << " boxes";
    if (!input.isSong) out << ", copied from " << input.path;
    out << "\n";
    return target.string();
}

// Each id the order lists, with its line number.
std::map<std::string, int> idsListedIn(const std::string& orderText) {
    std::map<std::string, int> ids;
    std::istringstream lines(orderText);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string id;
        if (words >> id) ids.emplace(id, number);
    }
    return ids;
}

// Every song and level must have its place in the unlock order, and every id placed there
// must have been given: a listed id with nothing behind it would leave a hole in the table.
bool matchesOrder(const std::vector<Input>& inputs, const std::string& orderFile,
                  std::ostream& err) {
    std::string error;
    const std::optional<std::string> orderText = LevelFile::read(orderFile, error);
    if (!orderText) {
        err << orderFile << ": " << error << "\n";
        return false;
    }
    const std::map<std::string, int> listed = idsListedIn(*orderText);
    bool matches = true;
    std::set<std::string> given;
    for (const Input& input : inputs) {
        given.insert(input.id());
        if (listed.count(input.id()) != 0) continue;
        err << input.path << ": \"" << input.id() << "\" is not in " << orderFile
            << ": add it where it belongs in the unlock order\n";
        matches = false;
    }
    for (const auto& [id, line] : listed) {
        if (given.count(id) != 0) continue;
        err << orderFile << ": line " << line << ": \"" << id
            << "\" is listed, but neither a song source " << id << kSongExtension
            << " nor a level file " << id << kLevelExtension << " was given\n";
        matches = false;
    }
    return matches;
}

// Files whose names do not say what they are, or two inputs with one id.
bool namesAreGood(const std::vector<Input>& inputs, std::ostream& err) {
    bool good = true;
    std::map<std::string, const Input*> byId;
    for (const Input& input : inputs) {
        const std::string_view extension = input.isSong ? kSongExtension : kLevelExtension;
        if (std::filesystem::path(input.path).extension() != extension) {
            err << input.path << ": not a " << (input.isSong ? "song source" : "level file")
                << ": its name must end in \"" << extension << "\""
                << (input.isSong ? " (a ready-made level goes after --level)" : "") << "\n";
            good = false;
            continue;
        }
        const auto [earlier, added] = byId.emplace(input.id(), &input);
        if (!added) {
            err << input.path << ": another " << earlier->second->kind() << " given has the id \""
                << input.id() << "\" (" << earlier->second->path << ")\n";
            good = false;
        }
    }
    return good;
}

}  // namespace

CLI::App* LevelBuild::addTo(CLI::App& tool, Options& options) {
    CLI::App* build = tool.add_subcommand(
        "build",
        "Build song sources (.song) and ready-made levels (.json) into the game's levels, and "
        "the song table from them");
    build->add_option("SONG", options.songs, "Song sources; each gives DIR/<id>.json")
        ->type_name("FILE");
    build
        ->add_option("--level", options.levels,
                     "Ready-made levels (converted from MIDI or written by hand), checked and "
                     "copied to DIR/<id>.json")
        ->type_name("LEVEL");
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
    const std::vector<Input> inputs = inputsOf(options);
    // With an order, nothing given is still worth a check: its ids all lack their files.
    if (inputs.empty() && options.orderFile.empty()) {
        err << "build: give at least one song source or --level file\n";
        return 1;
    }
    if (!namesAreGood(inputs, err)) return 1;
    std::error_code error;
    std::filesystem::create_directories(options.outputDir, error);
    if (error) {
        err << options.outputDir << ": cannot create the folder: " << error.message() << "\n";
        return 1;
    }
    std::vector<std::string> levels;
    for (const Input& input : inputs) {
        if (std::optional<std::string> level = buildInput(input, options.outputDir, out, err))
            levels.push_back(std::move(*level));
    }
    if (levels.size() != inputs.size()) return 1;
    if (options.orderFile.empty()) return 0;
    if (!matchesOrder(inputs, options.orderFile, err)) return 1;
    return LevelSongTable::run(levels, options.orderFile, options.tableFile, out, err);
}

}  // namespace tonkerel
