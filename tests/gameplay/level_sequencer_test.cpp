#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "gameplay/level_sequencer.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using tonkerel::LevelCell;
using tonkerel::LevelData;
using tonkerel::LevelRow;
using tonkerel::LevelSequencer;
using tonkerel::NoteInfo;

LevelCell cellOf(std::vector<int> noteIds) {
    LevelCell cell;
    cell.num = 1;
    cell.sizeY = 2.7f;
    for (int id : noteIds)
        cell.notes.emplace_back(id, 1, 0, 240);
    cell.extraNotes.emplace_back(40, 1, 0, 240, 10, 0);
    return cell;
}

// Segments of rows; each row is given by its cells, each cell by its main note ids.
LevelData levelOf(const std::vector<std::vector<std::vector<std::vector<int>>>>& segments,
                  int numNote = 0) {
    LevelData level;
    level.id = "test";
    level.numNote = numNote;
    for (const auto& rows : segments) {
        tonkerel::LevelSegment& segment = level.segments.emplace_back();
        for (const auto& cells : rows) {
            LevelRow& row = segment.rows.emplace_back();
            for (const auto& notes : cells)
                row.push_back(cellOf(notes));
        }
    }
    return level;
}

int firstNoteOf(const LevelRow* row) {
    return row->front().notes.front().noteId;
}

struct LimitCase {
    int numNote;
    int limit;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << "num_note " << c.numNote;
}

class BonusRowLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(BonusRowLimitTest, IsATenthOfTheBoxesRoundedDown) {
    engine::Random random(1);
    LevelSequencer sequencer(levelOf({}, GetParam().numNote), nullptr, random);
    EXPECT_EQ(sequencer.bonusRowLimit, GetParam().limit);
    int made = 0;
    while (sequencer.makeBonusRow() != nullptr && made <= GetParam().limit)
        ++made;
    EXPECT_EQ(made, GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(Cases, BonusRowLimitTest,
                         ::testing::Values(LimitCase{25, 2}, LimitCase{9, 0}, LimitCase{10, 1},
                                           LimitCase{0, 0}, LimitCase{-40, 0},
                                           LimitCase{10000, 1000},
                                           // Capped, and no overflow on the way.
                                           LimitCase{20000, LevelSequencer::kMaxBonusRows},
                                           LimitCase{INT_MAX, LevelSequencer::kMaxBonusRows}));

TEST(LevelSequencerTest, AnAbsurdBonusRowCountIsCappedWithAWarning) {
    LogCapture log;
    engine::Random random(1);
    LevelSequencer sequencer(levelOf({}, INT_MAX), nullptr, random);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "keeping 1000"));
}

TEST(LevelSequencerTest, HandsOutTheLevelsOwnRowsInOrderThenNothing) {
    engine::Random random(1);
    LevelSequencer sequencer(levelOf({{{{60}}, {{61}, {62}}}, {{{63}}}}), nullptr, random);
    const auto& segments = sequencer.levelData.segments;

    EXPECT_EQ(sequencer.nextRow(false), &segments[0].rows[0]);
    EXPECT_EQ(sequencer.nextRow(false), &segments[0].rows[1]);
    EXPECT_EQ(sequencer.segmentIndex, 1);
    EXPECT_EQ(sequencer.rowIndex, 0);
    EXPECT_EQ(sequencer.nextRow(false), &segments[1].rows[0]);
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(sequencer.nextRow(false), nullptr);

    EXPECT_TRUE(segments[0].rows[1][0].notes[0].taken);
    EXPECT_FALSE(segments[0].rows[1][1].notes[0].taken) << "only the row's first note is marked";
}

TEST(LevelSequencerTest, ResetRewindsAndClearsEveryFlag) {
    engine::Random random(1);
    LevelSequencer sequencer(levelOf({{{{60}}, {{61, 62}}}}, 20), nullptr, random);
    while (LevelRow* row = sequencer.nextRow(false)) {
        for (LevelCell& cell : *row) {
            for (NoteInfo& note : cell.notes)
                note.played = true;
            for (NoteInfo& note : cell.extraNotes)
                note.played = note.taken = true;
        }
    }
    ASSERT_NE(sequencer.makeBonusRow(), nullptr);
    ASSERT_NE(sequencer.makeBonusRow(), nullptr);
    ASSERT_EQ(sequencer.makeBonusRow(), nullptr);

    sequencer.reset();
    EXPECT_EQ(sequencer.segmentIndex, 0);
    EXPECT_EQ(sequencer.rowIndex, 0);
    EXPECT_EQ(sequencer.bonusRowsMade, 0);
    for (const LevelRow& row : sequencer.levelData.segments[0].rows) {
        for (const LevelCell& cell : row) {
            for (const NoteInfo& note : cell.notes)
                EXPECT_FALSE(note.taken || note.played);
            for (const NoteInfo& note : cell.extraNotes)
                EXPECT_FALSE(note.taken || note.played);
        }
    }
    EXPECT_EQ(sequencer.nextRow(false), &sequencer.levelData.segments[0].rows[0]);
    EXPECT_NE(sequencer.makeBonusRow(), nullptr);
}

TEST(LevelSequencerTest, SkipsPlacesThatCannotBePlayedAndSaysSoOnce) {
    LogCapture log;
    engine::Random random(1);
    // Segment 1 has no rows; in segment 2, row 1 has no cells and row 2 starts with a cell
    // without notes (its second cell has one).
    LevelSequencer sequencer(levelOf({{}, {{}, {{}, {70}}, {{61}}}, {{{62}}}}), nullptr, random);

    for (int pass = 0; pass < 2; ++pass) {
        const LevelRow* first = sequencer.nextRow(false);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(firstNoteOf(first), 61);
        const LevelRow* second = sequencer.nextRow(false);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(firstNoteOf(second), 62);
        EXPECT_EQ(sequencer.nextRow(false), nullptr);
        sequencer.reset();
    }
    EXPECT_EQ(log.count("Level test: segment 1 has no rows; skipped"), 1u);
    EXPECT_EQ(log.count("Level test: segment 2, row 1 has no cells; skipped"), 1u);
    EXPECT_EQ(log.count("Level test: segment 2, row 2 starts with a cell without notes"), 1u);
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(LevelSequencerTest, LevelsWithNothingToPlayGiveNothing) {
    engine::Random random(1);
    LevelSequencer empty(LevelData(), nullptr, random);
    EXPECT_EQ(empty.nextRow(false), nullptr);
    LevelSequencer unplayable(levelOf({{}, {{}, {{}}}}), nullptr, random);
    EXPECT_EQ(unplayable.nextRow(false), nullptr);
    EXPECT_EQ(unplayable.nextRow(false), nullptr);
}

TEST(LevelSequencerTest, BonusCellsCarryTheBonusValues) {
    engine::Random random(3);
    LevelSequencer sequencer(levelOf({}, 1000), nullptr, random);
    for (int i = 0; i < 20; ++i) {
        const LevelRow* row = sequencer.nextRow(true);
        ASSERT_NE(row, nullptr);
        ASSERT_GE(row->size(), 1u);
        ASSERT_LE(row->size(), 2u);
        for (const LevelCell& cell : *row) {
            EXPECT_EQ(cell.num, 999);
            EXPECT_EQ(cell.speed, 1);
            EXPECT_EQ(cell.length, 240);
            EXPECT_EQ(cell.sizeY, 2.7f);
            EXPECT_TRUE(cell.extraNotes.empty());
            ASSERT_EQ(cell.notes.size(), 1u);
            EXPECT_EQ(cell.notes[0], NoteInfo(-999, 1, 0, 240, 0, 0));
        }
    }
}

TEST(LevelSequencerTest, BonusRowsHoldOneOrTwoBoxesDrawnFromTheGivenRandomSource) {
    constexpr std::uint64_t kSeed = 7;
    engine::Random random(kSeed);
    engine::Random expected(kSeed);
    LevelSequencer sequencer(levelOf({}, 10000), nullptr, random);
    std::map<std::size_t, int> counts;
    while (const LevelRow* row = sequencer.makeBonusRow()) {
        EXPECT_EQ(row->size(), expected.below(2) + 1);
        ++counts[row->size()];
    }
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_GT(counts[1], 400);
    EXPECT_GT(counts[2], 400);
}

TEST(LevelSequencerTest, BonusRowsAreReusedWithFreshFlagsAfterReset) {
    engine::Random random(11);
    LevelSequencer sequencer(levelOf({}, 100), nullptr, random);
    std::map<const LevelRow*, const NoteInfo*> notesOfRow;
    for (int phase = 0; phase < 3; ++phase) {
        while (LevelRow* row = sequencer.makeBonusRow()) {
            for (LevelCell& cell : *row) {
                EXPECT_FALSE(cell.notes[0].played);
                cell.notes[0].played = true;
            }
            // The same row object always keeps the same note storage: nothing was rebuilt.
            const auto [seen, isNew] = notesOfRow.emplace(row, row->front().notes.data());
            EXPECT_TRUE(isNew || seen->second == row->front().notes.data());
        }
        sequencer.reset();
    }
    // Ten slots of a one-box and a two-box row each, built at start and handed out again.
    EXPECT_LE(notesOfRow.size(), 20u);
}

}  // namespace
