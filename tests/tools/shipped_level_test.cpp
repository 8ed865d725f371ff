// The levels the build makes from our first three song sources: each passes the checker, plays
// the tune it names with its notes where the falling boxes put them; and every built level is
// named by a file-name-safe song id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "gameplay/level_data.h"
#include "tools/level/level_check.h"

namespace {

using tonkerel::LevelCell;
using tonkerel::LevelData;
using tonkerel::LevelRow;
using tonkerel::NoteInfo;

constexpr float kTile = 2.7f;
constexpr float kLongBoxHeight = 4;

const std::filesystem::path kLevelDir =
    std::filesystem::path(TONKEREL_BUILD_CONTENT_DIR) / "Level";

using Melody = std::vector<int>;

Melody joined(std::initializer_list<Melody> parts) {
    Melody all;
    for (const Melody& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Melody odeToJoy() {
    const Melody phraseA = {64, 64, 65, 67, 67, 65, 64, 62, 60, 60, 62, 64};
    const Melody phraseB = {62, 62, 64, 60, 62, 64, 65, 64, 60, 62, 64, 65, 64, 62, 60, 62, 55};
    return joined({phraseA, {64, 62, 62}, phraseA, {62, 60, 60}, phraseB, phraseA, {62, 60, 60}});
}

Melody twinkleTwinkle() {
    const Melody twinkle = {60, 60, 67, 67, 69, 69, 67};
    const Melody wonder = {65, 65, 64, 64, 62, 62, 60};
    const Melody upAbove = {67, 67, 65, 65, 64, 64, 62};
    return joined({twinkle, wonder, upAbove, upAbove, twinkle, wonder});
}

Melody jingleBells() {
    const Melody bells = {64, 64, 64, 64, 64, 64, 64, 67, 60, 62, 64};
    const Melody whatFun = {65, 65, 65, 65, 65, 64, 64, 64, 64};
    const Melody chorus =
        joined({bells, whatFun, {64, 62, 62, 64, 62, 67}, bells, whatFun, {67, 67, 65, 62, 60}});
    return joined({chorus, chorus});
}

struct ShippedLevel {
    std::string id;
    int boxes;
    int segments;
    int rows;
    Melody melody;
};

// Test names and failure messages show the song id.
void PrintTo(const ShippedLevel& level, std::ostream* out) {
    *out << level.id;
}

const std::vector<ShippedLevel>& shippedLevels() {
    static const std::vector<ShippedLevel> levels = {
        {"beethoven_ode-to-joy", 59, 1, 57, odeToJoy()},
        {"pierpont_jingle-bells", 92, 1, 90, jingleBells()},
        {"traditional_twinkle-twinkle-little-star", 40, 1, 38, twinkleTwinkle()},
    };
    return levels;
}

std::string pathOf(const std::string& id) {
    return (kLevelDir / (id + ".json")).string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

LevelData load(const std::string& id) {
    return LevelData::fromText(id, readFile(pathOf(id)));
}

// Lower-case letters and digits in words joined by single "-".
bool isSlug(std::string_view text) {
    if (text.empty() || text.front() == '-' || text.back() == '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!plain && !(c == '-' && text[i - 1] != '-')) return false;
    }
    return true;
}

// Origin or composer, "_", the title.
bool isSongId(std::string_view id) {
    const std::size_t cut = id.find('_');
    return cut != std::string_view::npos && isSlug(id.substr(0, cut)) && isSlug(id.substr(cut + 1));
}

TEST(ShippedLevelFolderTest, EveryLevelIsNamedBySongIdAndTheFirstThreeAreThere) {
    std::vector<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(kLevelDir)) {
        if (entry.path().extension() == ".json") onDisk.push_back(entry.path().stem().string());
    }
    for (const ShippedLevel& level : shippedLevels()) {
        EXPECT_NE(std::find(onDisk.begin(), onDisk.end(), level.id), onDisk.end())
            << level.id << " is not built";
    }
    for (const std::string& id : onDisk)
        EXPECT_TRUE(isSongId(id)) << id;
    // The names an id must not take: no origin, capitals, spaces, loose or doubled joins.
    for (const char* bad : {"ode-to-joy", "Beethoven_ode-to-joy", "beethoven_ode to joy",
                            "beethoven__ode", "beethoven_ode-", "beethoven_ode--joy", "_ode"}) {
        EXPECT_FALSE(isSongId(bad)) << bad;
    }
}

class ShippedLevelTest : public ::testing::TestWithParam<ShippedLevel> {};

TEST_P(ShippedLevelTest, PassesTheChecker) {
    const ShippedLevel& shipped = GetParam();
    const std::string path = pathOf(shipped.id);
    std::ostringstream out;
    EXPECT_EQ(tonkerel::LevelCheck::run({path}, out), 0) << out.str();
    EXPECT_EQ(out.str(), path + ": ok (" + std::to_string(shipped.boxes) + " boxes, " +
                             std::to_string(shipped.segments) + " segments, " +
                             std::to_string(shipped.rows) + " rows)\n");
}

TEST_P(ShippedLevelTest, PlaysTheMelody) {
    const LevelData level = load(GetParam().id);
    // The top note at each point of each row's first box, bottom to top: chords sound their
    // melody note on top, and a held box's later notes sit higher up.
    Melody melody;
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
    EXPECT_EQ(melody, GetParam().melody);
}

TEST_P(ShippedLevelTest, NotesSitWhereTheirTimeFallsOnTheBoard) {
    const LevelData level = load(GetParam().id);
    // One tile is one beat; at the starting speed (8 + speed_offset units a second) that is
    // the time a beat lasts in the file.
    const float msPerTile = kTile / (8 + level.speedOffset) * 1000;
    const auto msAt = [msPerTile](float y) {
        return static_cast<int>(y / kTile * msPerTile + 0.5f);
    };
    float rowBottom = 0;
    int longBoxes = 0;
    int chords = 0;
    int twoBoxRows = 0;
    for (const auto& segment : level.segments) {
        // Segments follow one another with no gap: each starts where its first row does.
        EXPECT_EQ(segment.startTime, msAt(rowBottom)) << segment.segmentName;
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
        EXPECT_EQ(segment.endTime, msAt(rowBottom)) << segment.segmentName;
    }
    EXPECT_GE(longBoxes, 4);
    EXPECT_GE(chords, 3);
    EXPECT_GE(twoBoxRows, 1);
    EXPECT_EQ(level.numNote, level.countBoxes());
    EXPECT_EQ(level.segments.back().endTime, msAt(rowBottom));
    EXPECT_LT(level.scoreStar1, level.scoreStar2);
    EXPECT_LT(level.scoreStar2, level.scoreStar3);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) {
                             std::string name = info.param.id;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
