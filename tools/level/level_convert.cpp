/*
 * Registers the `convert` command and carries it out. addTo ties the command line to the caller's
 * Options, and run takes that same struct once parsing has filled it. The level is built and
 * checked wholly in memory, so the output path is touched only after the MIDI file has loaded, the
 * maker has produced text and the checks have found no problem. Each refusal puts one line on
 * `err` and returns 1; warnings and the summary line come only after a successful write.
 */
#include "tools/level/level_convert.h"

#include <CLI/CLI.hpp>

#include "engine/core/number_text.h"
#include "engine/platform/atomic_file.h"
#include "gameplay/level_limits.h"
#include "gameplay/short_keys.h"
#include "tools/level/level_check.h"
#include "tools/level/level_file.h"
#include "tools/level/level_timing.h"
#include "tools/level/midi_file.h"

namespace tonkerel {
namespace {

// Products such as 0.1 * 27 need not equal 2.7 to the last bit, so == would be too strict here.
// Both differences are tested because either operand may be the larger.
constexpr bool nearly(double a, double b) {
    return a - b < 1e-6 && b - a < 1e-6;
}

// The shortest tile pairs with the fastest speed, the longest with the slowest: 0.1 s at 27
// units/s and 2.7 s at 1 unit/s both cover 2.7 units. Changing a speed limit or the tile height
// without the tile constants stops the build.
static_assert(nearly(LevelConvert::kShortestTileSeconds * LevelLimits::kFastestSpeed,
                     GameConstants::kTileHeight) &&
                  nearly(LevelConvert::kLongestTileSeconds * LevelLimits::kSlowestSpeed,
                         GameConstants::kTileHeight),
              "the tiles --tile takes are those of the speeds the game plays");

// The counts, melody, tile and speed offset are given for every level; the clauses added below
// appear only when they have something to tell.
std::string summaryLine(const std::string& levelPath, const MidiLevelMaker::Summary& summary) {
    std::string line = levelPath + ": " + std::to_string(summary.boxes) + " boxes in " +
                       std::to_string(summary.rows) + " rows, " +
                       std::to_string(summary.melodyNotes) + " melody notes from " +
                       summary.melody + " (of " + std::to_string(summary.parts) +
                       " parts with notes), " + std::to_string(summary.extraNotes) +
                       " extra notes, one tile " + LevelTiming::text(summary.tileSeconds) +
                       " s, speed offset " + LevelTiming::text(summary.speedOffset);
    if (summary.segments > 1) line += ", " + std::to_string(summary.segments) + " tempos";
    if (summary.extraNotesLeftOut > 0) {
        line += "; " + std::to_string(summary.extraNotesLeftOut) +
                " extra notes before the first melody note or after the last box left out";
    }
    if (summary.extraNotesOnFullBoxes > 0) {
        line += "; " + std::to_string(summary.extraNotesOnFullBoxes) +
                " extra notes left out of boxes already carrying " +
                std::to_string(LevelLimits::kMostNotesPerBox);
    }
    if (summary.rowsCut > 0) {
        line += "; " + std::to_string(summary.rowsCut) + " rows cut to the tallest box (" +
                LevelTiming::text(LevelLimits::kTallestBox) + " units)";
    }
    return line;
}

// The game's reader replaces short keys anywhere in the text, names included.
void warnAboutShortKeys(const std::string& levelPath, const MidiLevelMaker::Options& options,
                        std::ostream& err) {
    for (const auto& [option, name] :
         {std::pair{"--title", &options.title}, std::pair{"--singer", &options.singer}}) {
        // A name that comes back unchanged holds nothing the game would replace. This only warns:
        // the level is already written by then and the exit code stays 0.
        const std::string shown = ShortKeys::expand(*name);
        if (shown == *name) continue;
        err << levelPath << ": warning: the game will show \"" << shown << "\" for \"" << *name
            << "\" (its level reader replaces the pairs a1 to p1); give " << option
            << " to choose another\n";
    }
}

}  // namespace

CLI::App* LevelConvert::addTo(CLI::App& tool, Options& options) {
    CLI::App* convert =
        tool.add_subcommand("convert", "Make a level from a standard MIDI file (format 0 or 1)");
    convert->add_option("FILE", options.midiFile, "MIDI file")->required();
    convert->add_option("-o,--output", options.levelFile, "Level file to write")
        ->required()
        ->type_name("LEVEL");
    // A callback instead of a bound variable leaves melodyTrack empty unless the option is given.
    // It runs during parsing and writes through the reference, so `options` must still exist then.
    convert
        ->add_option_function<int>(
            "--melody-track", [&options](const int& track) { options.melodyTrack = track; },
            "Track whose notes are the boxes, counted from 1 (in a file of one track: "
            "the channel); default: the highest-pitched busy one")
        ->check(CLI::Range(1, 0xFFFF))
        ->type_name("N");
    convert->add_option("--title", options.title, "Song title (default: the file's name)");
    convert->add_option("--singer", options.singer, "Singer or composer (default: none)");
    convert
        ->add_option_function<double>(
            "--tile", [&options](const double& seconds) { options.tileSeconds = seconds; },
            "Seconds one standard box lasts (default: the most common note length)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // The validator sees the text as typed, before CLI11 converts it to a double. An
                // empty string returned from it means the value is accepted; other text is the
                // reason for refusal.
                return engine::NumberText::check(text, kShortestTileSeconds, kLongestTileSeconds);
            },
            ""))
        ->type_name("SECONDS");
    return convert;
}

int LevelConvert::run(const Options& options, std::ostream& out, std::ostream& err) {
    // Tested before anything is loaded, because the write at the end would replace the MIDI file
    // with the level.
    if (engine::AtomicFile::sameFile(options.midiFile, options.levelFile)) {
        err << options.levelFile << ": is the MIDI file itself; the level goes to another file\n";
        return 1;
    }
    std::string error;
    const std::optional<MidiFile> midi = MidiFile::load(options.midiFile, error);
    if (!midi) {
        err << options.midiFile << ": " << error << "\n";
        return 1;
    }
    // Filled by position, so the order has to follow the members of MidiLevelMaker::Options. Title
    // and singer are both strings: swapping them would still compile.
    MidiLevelMaker::Options making{options.melodyTrack, options.tileSeconds, options.title,
                                   options.singer};
    // For "songs/ode.mid" the title becomes "ode". It is set in `making`, which is also what the
    // short-key warning gets, so a title taken from the file name is checked as well.
    if (making.title.empty()) making.title = LevelFile::idOf(options.midiFile);
    const MidiLevelMaker::Result made = MidiLevelMaker::make(*midi, making);
    if (!made.text) {
        err << options.midiFile << ": " << made.error << "\n";
        return 1;
    }
    // Only a fault of ours could make a level the game's checks refuse; never write one.
    const LevelCheck::Report report = LevelCheck::checkText(*made.text);
    // Only the first problem is shown, which keeps the refusal to one line.
    if (!report.problems.empty()) {
        err << options.midiFile
            << ": the level made fails the game's checks: " << report.problems.front() << "\n";
        return 1;
    }
    // A level already there stays whole until the new one is complete.
    if (!engine::AtomicFile::write(options.levelFile, *made.text, error)) {
        err << options.levelFile << ": " << error << "\n";
        return 1;
    }
    warnAboutShortKeys(options.levelFile, making, err);
    out << summaryLine(options.levelFile, made.summary) << "\n";
    return 0;
}

}  // namespace tonkerel
