#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "gameplay/level_data.h"
#include "gameplay/level_limits.h"
#include "gameplay/note_info.h"
#include "gameplay/short_keys.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using tonkerel::LevelData;
using tonkerel::NoteInfo;
using tonkerel::ShortKeys;

// One small level in long keys and the same level in short keys. The main note carries an
// "offset_time" the reader must ignore; the second row has two boxes, one of them long.
const std::string kLongKeys =
    R"({"songName":"Little Song","singer":"Someone","min_length":120,"max_length":480,)"
    R"("num_note":3,"speed_offset":1.5,"score_star_1":5,"score_star_2":9,"score_star_3":40,)"
    R"("track_1":[{"start_time":0,"end_time":960,"speed":1.25,"offset_time":30,)"
    R"("segment_name":"Verse","notes":[[{"num":1,"length":0,"size_y":2.7,)"
    R"("notes":[{"note_id":60,"start_time":0,"vol":1,"length":240,"sub_size_y":0,"offset_time":99}],)"
    R"("extra_notes":[{"note_id":48,"start_time":0,"vol":2,"length":480,"sub_size_y":0.5,)"
    R"("offset_time":120}]}],[{"num":2,"length":480,"size_y":5.4,"notes":[{"note_id":62,)"
    R"("start_time":240,"vol":1,"length":240,"sub_size_y":0},{"note_id":64,"start_time":480,)"
    R"("vol":1,"length":240,"sub_size_y":2.7}],"extra_notes":[]},{"num":1,"length":240,)"
    R"("size_y":2.7,"notes":[{"note_id":67,"start_time":240,"vol":1,"length":240,"sub_size_y":0}]}]]}]})";

const std::string kShortKeys =
    R"({"b1":"Little Song","a1":"Someone","c1":120,"d1":480,"e1":3,"f1":1.5,"score_star_1":5,)"
    R"("score_star_2":9,"score_star_3":40,"g1":[{"start_time":0,"end_time":960,"speed":1.25,)"
    R"("offset_time":30,"segment_name":"Verse","o1":[[{"p1":1,"n1":0,"k1":2.7,"o1":[{"h1":60,)"
    R"("start_time":0,"vol":1,"n1":240,"i1":0,"offset_time":99}],"l1":[{"h1":48,"start_time":0,)"
    R"("vol":2,"n1":480,"i1":0.5,"offset_time":120}]}],[{"p1":2,"n1":480,"k1":5.4,"o1":[{"h1":62,)"
    R"("start_time":240,"vol":1,"n1":240,"i1":0},{"h1":64,"start_time":480,"vol":1,"n1":240,)"
    R"("i1":2.7}],"l1":[]},{"p1":1,"n1":240,"k1":2.7,"o1":[{"h1":67,"start_time":240,"vol":1,)"
    R"("n1":240,"i1":0}]}]]}]})";

TEST(NoteInfoTest, ConstructorsDefaultToZeroWithFlagsCleared) {
    const NoteInfo shortForm(60, 3, 120, 240);
    EXPECT_EQ(shortForm.offsetTime, 0);
    EXPECT_EQ(shortForm.sizeY, 0);
    EXPECT_FALSE(shortForm.taken);
    EXPECT_FALSE(shortForm.played);

    NoteInfo full(61, 2, 10, 20, 30, 1.5f);
    EXPECT_EQ(full.noteId, 61);
    EXPECT_EQ(full.vol, 2);
    EXPECT_EQ(full.startTime, 10);
    EXPECT_EQ(full.noteLength, 20);
    EXPECT_EQ(full.offsetTime, 30);
    EXPECT_EQ(full.sizeY, 1.5f);
    full.taken = full.played = true;
    full.clearFlags();
    EXPECT_FALSE(full.taken);
    EXPECT_FALSE(full.played);
}

TEST(NoteInfoTest, DebugText) {
    EXPECT_EQ(NoteInfo(60, 1, 0.5f, 240, 0, 1.35f).debugText(),
              "note :: 60 - startTime :: 0.5 - noteLength :: 240 - vol :: 1 - sizeY :: 1.35");
    EXPECT_EQ(NoteInfo(NoteInfo::kBonusNoteId, 1, 0, 240).debugText(),
              "note :: -999 - startTime :: 0 - noteLength :: 240 - vol :: 1 - sizeY :: 0");
}

struct ExpandCase {
    const char* text;
    const char* expanded;
};

void PrintTo(const ExpandCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ShortKeysTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ShortKeysTest, ExpandsLikeFourteenReplaceAllPassesInOrder) {
    EXPECT_EQ(ShortKeys::expand(GetParam().text), GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortKeysTest,
    ::testing::Values(ExpandCase{"", ""}, ExpandCase{"1", "1"}, ExpandCase{"a", "a"},
                      ExpandCase{"a1", "singer"}, ExpandCase{"p1", "num"},
                      ExpandCase{"a1a1 a1", "singersinger singer"},
                      // No "j1" or "m1"; "11" and a lone letter are left alone.
                      ExpandCase{"j1m1 11 q1", "j1m1 11 q1"},
                      // Pass 4 writes "max_length1"; pass 8 then finds the "h1" it made.
                      ExpandCase{"d11", "max_lengtnote_id"},
                      // Pass 2 writes "songName1"; pass 5 finds "e1" in it.
                      ExpandCase{"b11", "songNamnum_note"},
                      // A pass never rescans what it wrote itself, and no later pass matches "e1".
                      ExpandCase{"e11", "num_note1"},
                      ExpandCase{R"({"o1":[{"h1":60,"i1":1}]})",
                                 R"({"notes":[{"note_id":60,"sub_size_y":1}]})"}));

// The plain definition the fast expansion must match: fourteen replace-all passes in order.
std::string expandPassByPass(std::string text) {
    static const std::pair<const char*, const char*> kPasses[] = {
        {"a1", "singer"},     {"b1", "songName"},     {"c1", "min_length"},  {"d1", "max_length"},
        {"e1", "num_note"},   {"f1", "speed_offset"}, {"g1", "track_1"},     {"h1", "note_id"},
        {"i1", "sub_size_y"}, {"k1", "size_y"},       {"l1", "extra_notes"}, {"n1", "length"},
        {"o1", "notes"},      {"p1", "num"}};
    for (const auto& [from, to] : kPasses) {
        std::string out;
        std::size_t copied = 0;
        for (std::size_t found = text.find(from); found != std::string::npos;
             found = text.find(from, copied)) {
            out.append(text, copied, found - copied).append(to);
            copied = found + 2;
        }
        text = out.append(text, copied, std::string::npos);
    }
    return text;
}

TEST(ShortKeysTest, MatchesFourteenPlainPassesOnRandomText) {
    // Dense in key letters and '1', so chains like "d11" and "b111" come up often.
    const std::string alphabet = "abcdefghijklmnop1_x\"";
    engine::Random random(99);
    for (int i = 0; i < 20000; ++i) {
        std::string text(random.below(24), ' ');
        for (char& c : text)
            c = alphabet[random.below(static_cast<std::uint32_t>(alphabet.size()))];
        ASSERT_EQ(ShortKeys::expand(text), expandPassByPass(text)) << "text: " << text;
    }
}

TEST(ShortKeysTest, LongKeyTextComesBackUnchanged) {
    EXPECT_EQ(ShortKeys::expand(kLongKeys), kLongKeys);
}

TEST(LevelDataTest, ReadsEveryFieldOfALongKeyFile) {
    const LevelData level = LevelData::fromText("little", kLongKeys);
    EXPECT_EQ(level.id, "little");
    EXPECT_EQ(level.songName, "Little Song");
    EXPECT_EQ(level.singer, "Someone");
    EXPECT_EQ(level.minLength, 120);
    EXPECT_EQ(level.maxLength, 480);
    EXPECT_EQ(level.numNote, 3);
    EXPECT_EQ(level.speedOffset, 1.5f);
    EXPECT_EQ(level.scoreStar1, 5);
    EXPECT_EQ(level.scoreStar2, 9);
    EXPECT_EQ(level.scoreStar3, 40);
    ASSERT_EQ(level.segments.size(), 1u);

    const tonkerel::LevelSegment& segment = level.segments[0];
    EXPECT_EQ(segment.startTime, 0);
    EXPECT_EQ(segment.endTime, 960);
    EXPECT_EQ(segment.speed, 1.25f);
    EXPECT_EQ(segment.offsetTime, 30);
    EXPECT_EQ(segment.segmentName, "Verse");
    ASSERT_EQ(segment.rows.size(), 2u);
    ASSERT_EQ(segment.rows[0].size(), 1u);
    ASSERT_EQ(segment.rows[1].size(), 2u);

    const tonkerel::LevelCell& first = segment.rows[0][0];
    EXPECT_EQ(first.num, 1);
    EXPECT_EQ(first.length, 0);
    EXPECT_EQ(first.sizeY, 2.7f);
    EXPECT_EQ(first.speed, 1.25f) << "cells take their segment's speed";
    ASSERT_EQ(first.notes.size(), 1u);
    EXPECT_EQ(first.notes[0], NoteInfo(60, 1, 0, 240, 0, 0))
        << "a main note's offset_time is not read";
    ASSERT_EQ(first.extraNotes.size(), 1u);
    EXPECT_EQ(first.extraNotes[0], NoteInfo(48, 2, 0, 480, 120, 0.5f));

    const tonkerel::LevelCell& longBox = segment.rows[1][0];
    EXPECT_EQ(longBox.num, 2);
    EXPECT_EQ(longBox.sizeY, 5.4f);
    ASSERT_EQ(longBox.notes.size(), 2u);
    EXPECT_EQ(longBox.notes[1].noteId, 64);
    EXPECT_EQ(longBox.notes[1].sizeY, 2.7f);
    EXPECT_TRUE(longBox.extraNotes.empty());
    EXPECT_TRUE(segment.rows[1][1].extraNotes.empty()) << "a missing list reads empty";
    EXPECT_EQ(level.countBoxes(), 3);
    EXPECT_EQ(level.countRows(), 2);
}

TEST(LevelDataTest, ShortAndLongKeysGiveTheSameLevel) {
    const LevelData fromLong = LevelData::fromText("same", kLongKeys);
    LevelData fromShort = LevelData::fromText("same", kShortKeys);
    // Two files, two versions of the level: only what they hold is the same.
    EXPECT_NE(fromShort.fingerprint, fromLong.fingerprint);
    fromShort.fingerprint = fromLong.fingerprint;
    EXPECT_EQ(fromShort, fromLong);
    EXPECT_EQ(fromShort.countBoxes(), 3);
}

TEST(LevelDataTest, TextValuesAreNotProtectedFromTheReplacement) {
    const LevelData level =
        LevelData::fromText("x", R"({"songName":"Yo1 Yo","singer":"Ja1ne","track_1":[]})");
    EXPECT_EQ(level.songName, "Ynotes Yo");
    EXPECT_EQ(level.singer, "Jsingerne");
}

struct StarCase {
    const char* keys;
    int star1, star2, star3;
};

void PrintTo(const StarCase& c, std::ostream* os) {
    *os << "{" << c.keys << "}";
}

class StarThresholdTest : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarThresholdTest, AbsentOrNullKeysTakeTheirOwnDefault) {
    const StarCase& c = GetParam();
    const LevelData level = LevelData::fromText("stars", std::string("{") + c.keys + "}");
    EXPECT_EQ(level.scoreStar1, c.star1);
    EXPECT_EQ(level.scoreStar2, c.star2);
    EXPECT_EQ(level.scoreStar3, c.star3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StarThresholdTest,
    ::testing::Values(StarCase{"", 10, 20, 1000}, StarCase{R"("score_star_1":7)", 7, 20, 1000},
                      StarCase{R"("score_star_1":null,"score_star_2":3)", 10, 3, 1000},
                      StarCase{R"("score_star_3":"55")", 10, 20, 55},
                      // Present but unreadable is 0, not the default.
                      StarCase{R"("score_star_2":2.5,"score_star_3":"x")", 10, 0, 0}));

struct CountCase {
    int numNote;
    int quarter, half, whole;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << "num_note " << c.numNote;
}

class StarCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(StarCountTest, BoxCountsOfTheThreeStars) {
    const CountCase& c = GetParam();
    const LevelData level =
        LevelData::fromText("counts", R"({"num_note":)" + std::to_string(c.numNote) + "}");
    EXPECT_EQ(level.quarterNotes, c.quarter);
    EXPECT_EQ(level.halfNotes, c.half);
    EXPECT_EQ(level.wholeNotes, c.whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, StarCountTest,
                         ::testing::Values(CountCase{7, 1, 3, 7}, CountCase{0, 0, 0, 0},
                                           CountCase{1, 0, 0, 1}, CountCase{25, 6, 12, 25},
                                           // Floor, not truncation, below zero.
                                           CountCase{-3, -1, -2, -3}));

struct IntegerCase {
    const char* value;
    int expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.value;
}

class IntegerFieldTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFieldTest, ReadsWholeNumbersOnly) {
    const IntegerCase& c = GetParam();
    const std::string text = std::string(R"({"num_note":)") + c.value +
                             R"(,"track_1":[{"start_time":)" + c.value + R"(,"notes":[[{"num":)" +
                             c.value + R"(,"notes":[{"note_id":)" + c.value + "}]}]]}]}";
    const LevelData level = LevelData::fromText("int", text);
    EXPECT_EQ(level.numNote, c.expected);
    ASSERT_EQ(level.countBoxes(), 1);
    EXPECT_EQ(level.segments[0].startTime, c.expected);
    EXPECT_EQ(level.segments[0].rows[0][0].num, c.expected);
    EXPECT_EQ(level.segments[0].rows[0][0].notes[0].noteId, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerFieldTest,
    ::testing::Values(IntegerCase{"12", 12}, IntegerCase{"-3", -3}, IntegerCase{R"("12")", 12},
                      IntegerCase{R"("-3")", -3}, IntegerCase{R"("+7")", 7},
                      IntegerCase{"2147483647", INT_MAX}, IntegerCase{"-2147483648", INT_MIN},
                      IntegerCase{R"("2147483647")", INT_MAX},
                      // Not whole numbers, or not in 32 bits: 0.
                      IntegerCase{"12.0", 0}, IntegerCase{"2.5", 0}, IntegerCase{"1e3", 0},
                      IntegerCase{"2147483648", 0}, IntegerCase{"-2147483649", 0},
                      IntegerCase{"18446744073709551615", 0}, IntegerCase{R"("12.0")", 0},
                      IntegerCase{R"("2147483648")", 0}, IntegerCase{R"("12abc")", 0},
                      IntegerCase{R"(" 12")", 0}, IntegerCase{R"("")", 0},
                      IntegerCase{R"("+-1")", 0}, IntegerCase{"true", 0}, IntegerCase{"null", 0},
                      IntegerCase{"{}", 0}, IntegerCase{"[1]", 0}));

struct RealCase {
    const char* value;
    float expected;
};

void PrintTo(const RealCase& c, std::ostream* os) {
    *os << c.value;
}

class RealFieldTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFieldTest, ReadsFiniteNumbersAndNumericText) {
    const RealCase& c = GetParam();
    const std::string text = std::string(R"({"speed_offset":)") + c.value +
                             R"(,"track_1":[{"speed":)" + c.value + R"(,"notes":[[{"size_y":)" +
                             c.value + R"(,"notes":[{"sub_size_y":)" + c.value + "}]}]]}]}";
    const LevelData level = LevelData::fromText("real", text);
    EXPECT_EQ(level.speedOffset, c.expected);
    ASSERT_EQ(level.countBoxes(), 1);
    EXPECT_EQ(level.segments[0].speed, c.expected);
    EXPECT_EQ(level.segments[0].rows[0][0].sizeY, c.expected);
    EXPECT_EQ(level.segments[0].rows[0][0].notes[0].sizeY, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealFieldTest,
    ::testing::Values(RealCase{"2.5", 2.5f}, RealCase{"3", 3}, RealCase{"-1.5", -1.5f},
                      RealCase{"12.0", 12}, RealCase{"1e3", 1000}, RealCase{R"("2.7")", 2.7f},
                      RealCase{R"("-4")", -4}, RealCase{R"("1e3")", 1000},
                      // Beyond a float, not a number, or not numeric text: 0.
                      RealCase{"1e300", 0}, RealCase{"-1e39", 0}, RealCase{R"("1e39")", 0},
                      RealCase{R"("inf")", 0}, RealCase{R"("nan")", 0}, RealCase{R"("abc")", 0},
                      RealCase{R"("2.5x")", 0}, RealCase{R"("")", 0}, RealCase{"true", 0},
                      RealCase{"null", 0}, RealCase{"[]", 0}, RealCase{"{}", 0}));

struct TextCase {
    const char* value;
    std::optional<std::string> expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.value;
}

class TextFieldTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFieldTest, StringsNumbersAndBoolsHaveText) {
    const std::string text = std::string(R"({"singer":)") + GetParam().value + "}";
    EXPECT_EQ(LevelData::fromText("text", text).singer, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFieldTest,
                         ::testing::Values(TextCase{R"("Anna")", "Anna"}, TextCase{R"("")", ""},
                                           TextCase{"12", "12"}, TextCase{"2.5", "2.5"},
                                           TextCase{"true", "true"}, TextCase{"null", std::nullopt},
                                           TextCase{"[]", std::nullopt},
                                           TextCase{"{}", std::nullopt}));

TEST(LevelDataTest, MissingFieldsReadAsZeroEmptyOrNoValue) {
    const LevelData level = LevelData::fromText("bare", "{}");
    EXPECT_FALSE(level.songName.has_value());
    EXPECT_FALSE(level.singer.has_value());
    EXPECT_EQ(level.numNote, 0);
    EXPECT_EQ(level.speedOffset, 0);
    EXPECT_TRUE(level.segments.empty());
    EXPECT_EQ(level.id, "bare");
}

TEST(LevelDataTest, EmptyLevelHasZeroCounts) {
    const LevelData level;
    EXPECT_TRUE(level.segments.empty());
    EXPECT_EQ(level.scoreStar1, 0);
    EXPECT_EQ(level.scoreStar3, 0);
    EXPECT_EQ(level.wholeNotes, 0);
    EXPECT_FALSE(level.songName.has_value());
}

TEST(LevelDataTest, ElementsOfTheWrongKindAreSkippedWithOneWarningEach) {
    LogCapture log;
    const LevelData level = LevelData::fromText("mixed", R"({"track_1":[
        1, "segment",
        {"notes":[
            5, "row",
            [7, {"num":1,"notes":[3, {"note_id":60}, null, {"note_id":61}],"extra_notes":"none"}, []],
            {"not":"a row"}
        ]},
        {"notes":{"not":"a list"}}
    ]})");
    ASSERT_EQ(level.segments.size(), 2u);
    ASSERT_EQ(level.segments[0].rows.size(), 1u);
    ASSERT_EQ(level.segments[0].rows[0].size(), 1u) << "7 and [] are not cells";
    const tonkerel::LevelCell& cell = level.segments[0].rows[0][0];
    ASSERT_EQ(cell.notes.size(), 2u);
    EXPECT_EQ(cell.notes[0].noteId, 60);
    EXPECT_EQ(cell.notes[1].noteId, 61);
    EXPECT_TRUE(cell.extraNotes.empty());
    EXPECT_TRUE(level.segments[1].rows.empty());

    EXPECT_TRUE(log.contains(LogLevel::Warning, "Level mixed: skipped 2 segments"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Level mixed: skipped 3 rows"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Level mixed: skipped 2 cells"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Level mixed: skipped 2 notes"));
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "Level mixed: skipped 2 lists that are not arrays"));
    EXPECT_EQ(log.lines().size(), 5u) << "one warning per kind, not one per element";
}

struct BadInputCase {
    const char* name;
    std::string text;
    LogLevel level;
    const char* logged;
};

void PrintTo(const BadInputCase& c, std::ostream* os) {
    *os << c.name;
}

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, IsLoggedAndGivesAnEmptyLevel) {
    LogCapture log;
    const LevelData level = LevelData::fromText("bad", GetParam().text);
    EXPECT_TRUE(level.segments.empty());
    EXPECT_EQ(level.numNote, 0);
    EXPECT_EQ(level.speedOffset, 0);
    EXPECT_TRUE(log.contains(GetParam().level, GetParam().logged));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadInputCase{"Empty", "", LogLevel::Error, "Level bad could not be read: "},
        BadInputCase{"NotJson", "level one", LogLevel::Error, "Level bad could not be read: "},
        BadInputCase{"Truncated", kLongKeys.substr(0, kLongKeys.size() / 2), LogLevel::Error,
                     "Level bad could not be read: "},
        BadInputCase{"DeepNesting", std::string(100000, '['), LogLevel::Error,
                     "nested deeper than 256"},
        BadInputCase{"NotAnObject", "[1, 2, 3]", LogLevel::Warning, "not a JSON object"},
        BadInputCase{"TrackNotAList", R"({"track_1":{"notes":[]}})", LogLevel::Warning,
                     "skipped 1 lists that are not arrays"},
        // Beyond a double: the parser refuses the whole text.
        BadInputCase{"NumberBeyondDouble", R"({"num_note":3,"speed_offset":1e400})",
                     LogLevel::Error, "number overflow"}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

TEST(LevelDataTest, HugeNumbersReadAsZero) {
    const LevelData level = LevelData::fromText(
        "huge", R"({"num_note":1e300,"speed_offset":-1e300,"min_length":)"
                R"(123456789012345678901234567890,"track_1":[{"speed":1e300,"notes":[]}]})");
    EXPECT_EQ(level.numNote, 0);
    EXPECT_EQ(level.speedOffset, 0);
    EXPECT_EQ(level.minLength, 0);
    ASSERT_EQ(level.segments.size(), 1u);
    EXPECT_EQ(level.segments[0].speed, 0);
}

// The reader takes the text as it comes, so what a tree would settle is settled here: a
// segment's speed may follow its rows, and of a key given twice the last value counts.
TEST(LevelDataTest, LaterKeysWinAndASegmentSpeedAfterItsRowsStillReachesItsCells) {
    const LevelData level = LevelData::fromText(
        "twice", R"({"num_note":1,"num_note":3,"score_star_1":4,"score_star_1":null,)"
                 R"("track_1":[{"notes":[[{"num":1,"notes":[{"note_id":60}]}]],"speed":2,)"
                 R"("notes":[[{"num":2,"notes":[{"note_id":61}],"notes":[{"note_id":62}]}]],)"
                 R"("segment_name":"A","segment_name":{"part":["B",1]}}]})");
    EXPECT_EQ(level.numNote, 3);
    EXPECT_EQ(level.scoreStar1, LevelData::kDefaultScoreStar1) << "a null threshold is absent";
    ASSERT_EQ(level.segments.size(), 1u);
    const tonkerel::LevelSegment& segment = level.segments[0];
    EXPECT_EQ(segment.segmentName, nlohmann::json::parse(R"({"part":["B",1]})"));
    ASSERT_EQ(segment.rows.size(), 1u);
    const tonkerel::LevelCell& cell = segment.rows[0][0];
    EXPECT_EQ(cell.num, 2);
    EXPECT_EQ(cell.speed, 2);
    ASSERT_EQ(cell.notes.size(), 1u);
    EXPECT_EQ(cell.notes[0].noteId, 62);
}

// A file of empty cells is small text but many records; past the limit nothing is kept.
TEST(LevelDataTest, RecordsPastTheLimitAreRefusedWhole) {
    const std::size_t cells =
        tonkerel::LevelLimits::kMostRecordBytes / sizeof(tonkerel::LevelCell) + 1;
    std::string text = R"({"num_note":1,"track_1":[{"notes":[[)";
    for (std::size_t i = 0; i < cells; ++i)
        text += i == 0 ? "{}" : ",{}";
    text += "]]}]}";
    std::string error;
    EXPECT_FALSE(LevelData::tryFromText("empty-cells", text, error));
    EXPECT_EQ(error, "its records would take over 64 MiB, more than any level the game can play");
    LogCapture log;
    EXPECT_EQ(LevelData::fromText("empty-cells", text).numNote, 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Level empty-cells could not be read: its records"));
}

// The limits' edges: what the game plays up to and from where it refuses.
TEST(LevelLimitsTest, EachLimitTakesItsEdgeAndRefusesPastIt) {
    using tonkerel::LevelLimits;
    EXPECT_EQ(LevelLimits::speedProblem(-7), "");
    EXPECT_EQ(LevelLimits::speedProblem(19), "");
    for (double offset : {-7.01, 19.01, std::nan("")})
        EXPECT_NE(LevelLimits::speedProblem(offset), "") << offset;
    EXPECT_EQ(LevelLimits::heightProblem(270.0f), "");
    EXPECT_NE(LevelLimits::heightProblem(270.01f), "");
    EXPECT_EQ(LevelLimits::notesProblem(128), "");
    EXPECT_NE(LevelLimits::notesProblem(129), "");
    EXPECT_EQ(LevelLimits::sizeProblem(32u << 20), "");
    EXPECT_NE(LevelLimits::sizeProblem((32u << 20) + 1), "");
}

TEST(LevelDataTest, MovingALevelKeepsEveryNoteWhereItIs) {
    LevelData level = LevelData::fromText("moved", kLongKeys);
    const NoteInfo* note = &level.segments[0].rows[1][0].notes[1];
    const LevelData moved = std::move(level);
    EXPECT_EQ(&moved.segments[0].rows[1][0].notes[1], note);
}

}  // namespace
