// A song of one's own, end to end: a MIDI file made into a level by `tonkerel-level convert`,
// saved in the data folder, is played by the bot in a headless game, and the notes the game
// sounds are the MIDI file's, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless_game.h"
#include "tests/support/temp_dir.h"
#include "tools/level/level_tool.h"
#include "tools/level/midi_writer.h"

namespace {

using nlohmann::json;
using tonkerel::MidiWriter;

// In play order: by time, the highest first where notes start together.
std::vector<int> inPlayOrder(std::vector<MidiWriter::Note> notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) {
        return a.beat != b.beat ? a.beat < b.beat : a.pitch > b.pitch;
    });
    std::vector<int> pitches;
    for (const MidiWriter::Note& note : notes)
        pitches.push_back(note.pitch);
    return pitches;
}

// The notes the game sounded on `track` before the first bonus pass.
std::vector<int> notesOfTheFirstPass(const json& report, int track) {
    int bonusFrame = -1;
    for (const json& e : report["events"]) {
        if (e["type"] == "pass" && e["kind"] == "bonus") {
            bonusFrame = e["frame"];
            break;
        }
    }
    EXPECT_GE(bonusFrame, 0) << "the song pass never ended";
    std::vector<int> played;
    for (const json& e : report["events"]) {
        if (e["type"] == "note" && e["track"] == track && e["frame"].get<int>() < bonusFrame)
            played.push_back(e["noteId"]);
    }
    return played;
}

int convert(const std::string& midi, const std::string& level) {
    const std::vector<std::string> args = {"tonkerel-level", "convert", midi, "-o", level,
                                           "--title",        "Own Tune"};
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream out, err;
    const int status =
        tonkerel::LevelTool::run(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(status, 0) << err.str();
    return status;
}

TEST(MidiLevelPlayTest, TheBotPlaysAConvertedSongNoteForNote) {
    // Quarter notes at 120 beats a minute, a three-note chord, a held note with a melody note
    // under it, and a bass line.
    const std::vector<MidiWriter::Note> melody = {
        {60, 0, 1},  {62, 1, 1},  {64, 2, 1},  {65, 3, 1},  {72, 4, 1}, {67, 4, 1},
        {64, 4, 1},  {67, 5, 2},  {71, 6, 1},  {72, 7, 1},  {71, 8, 1}, {69, 9, 1},
        {67, 10, 1}, {65, 11, 1}, {64, 12, 1}, {62, 13, 1}, {60, 14, 2}};
    const std::vector<MidiWriter::Note> bass = {
        {48, 0, 2, 80, 1}, {43, 2, 2, 80, 1},  {45, 4, 2, 80, 1},  {41, 6, 2, 80, 1},
        {43, 8, 2, 80, 1}, {48, 10, 2, 80, 1}, {43, 12, 2, 80, 1}, {48, 14, 2, 80, 1}};
    MidiWriter writer;
    const int right = writer.addTrack("Right hand");
    const int left = writer.addTrack("Left hand");
    for (const MidiWriter::Note& note : melody)
        writer.addNote(right, note);
    for (const MidiWriter::Note& note : bass)
        writer.addNote(left, note);

    testsupport::TempDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    const std::string midi = (dir / "own-tune.mid").string();
    std::string error;
    ASSERT_TRUE(writer.save(midi, error)) << error;
    ASSERT_EQ(convert(midi, (data / "own-tune.json").string()), 0);

    tonkerel::HeadlessOptions options;
    options.song = "own-tune";
    options.bot = true;
    options.seconds = 60;
    options.dataDir = data.string();
    options.quiet = true;
    tonkerel::HeadlessGame game(options);
    ASSERT_EQ(game.run(), 0);
    const json& report = game.report();

    EXPECT_EQ(notesOfTheFirstPass(report, 1), inPlayOrder(melody));
    EXPECT_EQ(notesOfTheFirstPass(report, 2), inPlayOrder(bass));
    for (const json& e : report["events"])
        EXPECT_NE(e["type"], "gameOver") << e;
}

}  // namespace
