// The levels we ship: they pass the checker, and "Ode to Joy" plays the tune it names with
// its notes where the falling boxes put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "gameplay/level_data.h"
#include "tools/level/level_check.h"

namespace {

using tonkerel::LevelCell;
using tonkerel::LevelData;
using tonkerel::LevelRow;
using tonkerel::NoteInfo;

constexpr float kTile = 2.7f;
constexpr float kLongBoxHeight = 4;

const std::string kOdeToJoyPath =
    std::string(TONKEREL_SOURCE_CONTENT_DIR) + "/Level/ode-to-joy.json";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

LevelData odeToJoy() {
    return LevelData::fromText("ode-to-joy", readFile(kOdeToJoyPath));
}

TEST(ShippedLevelTest, OdeToJoyPassesTheChecker) {
    std::ostringstream out;
    EXPECT_EQ(tonkerel::LevelCheck::run({kOdeToJoyPath}, out), 0) << out.str();
    EXPECT_EQ(out.str(), kOdeToJoyPath + ": ok (59 boxes, 4 segments, 57 rows)\n");
}

TEST(ShippedLevelTest, OdeToJoyPlaysTheMelody) {
    const LevelData level = odeToJoy();
    // The top note at each point of each row's first box, bottom to top: chords sound their
    // melody note on top, and a held box's later notes sit higher up.
    std::vector<int> melody;
    for (const auto& segment : level.segments) {
        for (const LevelRow& row : segment.rows) {
            std::vector<NoteInfo> notes = row.front().notes;
            std::stable_sort(notes.begin(), notes.end(), [](const NoteInfo& a, const NoteInfo& b) {
                return a.sizeY < b.sizeY || (a.sizeY == b.sizeY && a.noteId > b.noteId);
            });
            for (std::size_t i = 0; i < notes.size(); ++i) {
                if (i == 0 || notes[i].sizeY != notes[i - 1].sizeY)
                    melody.push_back(notes[i].noteId);
            }
        }
    }
    const std::vector<int> phraseA = {64, 64, 65, 67, 67, 65, 64, 62, 60, 60, 62, 64};
    std::vector<int> expected;
    for (int phrase = 0; phrase < 4; ++phrase) {
        if (phrase == 2) {
            expected.insert(expected.end(),
                            {62, 62, 64, 60, 62, 64, 65, 64, 60, 62, 64, 65, 64, 62, 60, 62, 55});
            continue;
        }
        expected.insert(expected.end(), phraseA.begin(), phraseA.end());
        if (phrase == 0) {
            expected.insert(expected.end(), {64, 62, 62});
        } else {
            expected.insert(expected.end(), {62, 60, 60});
        }
    }
    EXPECT_EQ(melody, expected);
}

TEST(ShippedLevelTest, OdeToJoyNotesSitWhereTheirTimeFallsOnTheBoard) {
    const LevelData level = odeToJoy();
    // One tile is one beat; at the starting speed (8 + speed_offset units a second) that is
    // the time a beat lasts in the file.
    const float msPerTile = kTile / (8 + level.speedOffset) * 1000;
    float rowBottom = 0;
    int longBoxes = 0;
    int chords = 0;
    int twoBoxRows = 0;
    for (const auto& segment : level.segments) {
        for (const LevelRow& row : segment.rows) {
            if (row.size() == 2) ++twoBoxRows;
            for (const LevelCell& cell : row) {
                const bool isLong = cell.num >= 2 && cell.sizeY >= kLongBoxHeight;
                longBoxes += isLong;
                chords +=
                    !isLong && cell.notes.size() == 2 && cell.notes[0].sizeY == cell.notes[1].sizeY;
                EXPECT_NEAR(cell.length, cell.sizeY / kTile * msPerTile, 0.5f);
                for (const auto* list : {&cell.notes, &cell.extraNotes}) {
                    for (const NoteInfo& note : *list) {
                        EXPECT_LT(note.sizeY, cell.sizeY) << note.debugText();
                        EXPECT_NEAR(note.startTime, (rowBottom + note.sizeY) / kTile * msPerTile,
                                    0.5f)
                            << note.debugText();
                    }
                }
                for (const NoteInfo& extra : cell.extraNotes) {
                    EXPECT_NEAR(extra.offsetTime, extra.sizeY / kTile * msPerTile, 0.5f);
                }
            }
            rowBottom += row.front().sizeY;
        }
    }
    EXPECT_GE(longBoxes, 4);
    EXPECT_GE(chords, 3);
    EXPECT_GE(twoBoxRows, 1);
    EXPECT_EQ(level.numNote, level.countBoxes());
    EXPECT_EQ(level.segments.back().endTime,
              static_cast<int>(rowBottom / kTile * msPerTile + 0.5f));
}

}  // namespace
