#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tools/level/level_check.h"
#include "tools/level/level_info.h"
#include "tools/level/level_tool.h"

namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;
using tonkerel::LevelCheck;
using tonkerel::LevelInfo;

// A small level that passes the checker: two rows, three boxes, no singer.
Json goodLevel() {
    return Json::parse(R"({
        "songName": "Test Tune", "min_length": 300, "max_length": 600, "num_note": 3,
        "speed_offset": 1, "score_star_1": 2, "score_star_2": 4, "score_star_3": 9,
        "track_1": [{"start_time": 0, "end_time": 900, "speed": 1, "offset_time": 0,
                     "segment_name": "A", "notes": [
            [{"num": 1, "length": 300, "size_y": 2.7,
              "notes": [{"note_id": 60, "start_time": 0, "vol": 1, "length": 300, "sub_size_y": 0}],
              "extra_notes": [{"note_id": 48, "start_time": 0, "vol": 1, "length": 600,
                               "sub_size_y": 0, "offset_time": 0}]}],
            [{"num": 2, "length": 600, "size_y": 5.4,
              "notes": [{"note_id": 62, "start_time": 300, "vol": 1, "length": 300, "sub_size_y": 0},
                        {"note_id": 64, "start_time": 600, "vol": 1, "length": 300, "sub_size_y": 2.7}],
              "extra_notes": []},
             {"num": 1, "length": 300, "size_y": 2.7,
              "notes": [{"note_id": 67, "start_time": 300, "vol": 1, "length": 300, "sub_size_y": 0}],
              "extra_notes": []}]
        ]}]})");
}

Json& firstCell(Json& level) {
    return level["track_1"][0]["notes"][0][0];
}

std::set<std::string> keysOf(const Json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

TEST(LevelInfoTest, JsonHasEveryFieldAndNullForAMissingSinger) {
    testsupport::TempDir dir;
    dir.write("tune.json", goodLevel().dump());
    std::ostringstream out, err;
    ASSERT_EQ(LevelInfo::run((dir / "tune.json").string(), true, out, err), 0) << err.str();

    const Json info = Json::parse(out.str());
    EXPECT_EQ(keysOf(info),
              (std::set<std::string>{"songName", "singer", "minLength", "maxLength", "numNote",
                                     "speedOffset", "scoreStar1", "scoreStar2", "scoreStar3",
                                     "quarterNotes", "halfNotes", "wholeNotes", "segments"}));
    EXPECT_TRUE(info["singer"].is_null());
    EXPECT_EQ(info["songName"], "Test Tune");
    EXPECT_EQ(info["halfNotes"], 1);

    const Json& segment = info["segments"][0];
    EXPECT_EQ(keysOf(segment), (std::set<std::string>{"start_time", "end_time", "speed",
                                                      "offset_time", "segment_name", "rows"}));
    EXPECT_EQ(segment["segment_name"], "A");
    ASSERT_EQ(segment["rows"].size(), 2u);
    const Json& longBox = segment["rows"][1][0];
    EXPECT_EQ(keysOf(longBox),
              (std::set<std::string>{"num", "length", "size_y", "speed", "notes", "extra_notes"}));
    EXPECT_EQ(longBox["size_y"].dump(), "5.4") << "floats print as written";
    const Json& note = longBox["notes"][1];
    EXPECT_EQ(keysOf(note), (std::set<std::string>{"noteId", "startTime", "vol", "noteLength",
                                                   "offsetTime", "sizeY"}));
    EXPECT_EQ(note["noteId"], 64);
    EXPECT_EQ(note["sizeY"].dump(), "2.7");
    EXPECT_EQ(segment["rows"][0][0]["extra_notes"][0]["noteId"], 48);
}

// info --json writes a row at a time what the whole tree would print.
TEST(LevelInfoTest, JsonIsWrittenAsTheWholeTreeWouldPrintIt) {
    Json rowless = goodLevel();
    rowless["track_1"].push_back({{"segment_name", {{"part", Json::array({1, "B"})}}}});
    for (const std::string& text : {goodLevel().dump(), rowless.dump(), std::string("{}")}) {
        const tonkerel::LevelData level = tonkerel::LevelData::fromText("tune", text);
        std::ostringstream written;
        LevelInfo::writeJson(level, written);
        EXPECT_EQ(written.str(), LevelInfo::toJson(level).dump(2)) << text;
    }
}

TEST(LevelInfoTest, SummaryNamesTheSongAndItsLength) {
    testsupport::TempDir dir;
    dir.write("tune.json", goodLevel().dump());
    std::ostringstream out, err;
    // Without the extension, as the game names its content.
    ASSERT_EQ(LevelInfo::run((dir / "tune").string(), false, out, err), 0) << err.str();
    const std::string summary = out.str();
    EXPECT_THAT(summary, HasSubstr("title:    Test Tune\n"));
    EXPECT_THAT(summary, HasSubstr("singer:   (none)\n"));
    EXPECT_THAT(summary, HasSubstr("boxes:    3 (num_note 3)\n"));
    EXPECT_THAT(summary, HasSubstr("rows:     2\n"));
    // Rows of 2.7 and 5.4 units at 8 + 1 units a second.
    EXPECT_THAT(summary, HasSubstr("length:   0.9 s per pass"));
    EXPECT_THAT(summary, HasSubstr("score thresholds 2 / 4 / 9"));
}

TEST(LevelInfoTest, UnreadableOrInvalidFilesFailWithOneLine) {
    testsupport::TempDir dir;
    dir.write("broken.json", R"({"songName": "cut)");
    for (const char* name : {"absent.json", "broken.json"}) {
        std::ostringstream out, err;
        EXPECT_EQ(LevelInfo::run((dir / name).string(), false, out, err), 1);
        EXPECT_TRUE(out.str().empty());
        const std::string line = err.str();
        EXPECT_THAT(line, HasSubstr(name));
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
}

struct BrokenCase {
    const char* name;
    std::function<void(Json&)> breakLevel;
    const char* problem;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelCheckTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LevelCheckTest, FindsTheProblem) {
    Json level = goodLevel();
    GetParam().breakLevel(level);
    const LevelCheck::Report report = LevelCheck::checkText(level.dump());
    EXPECT_THAT(report.problems, ::testing::Contains(HasSubstr(GetParam().problem)))
        << ::testing::PrintToString(report.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCheckTest,
    ::testing::Values(
        BrokenCase{"SegmentWithoutRows",
                   [](Json& l) {
                       l["track_1"].push_back({{"notes", Json::array()}});
                   },
                   "segment 2: no rows"},
        BrokenCase{"SegmentWithoutRowList", [](Json& l) { l["track_1"].push_back(Json::object()); },
                   "segment 2: no rows"},
        BrokenCase{"RowWithoutCells",
                   [](Json& l) { l["track_1"][0]["notes"].push_back(Json::array()); },
                   "segment 1, row 3: no cells"},
        BrokenCase{"FirstCellWithoutMainNote",
                   [](Json& l) { l["track_1"][0]["notes"][1][0]["notes"] = Json::array(); },
                   "segment 1, row 2, cell 1: no main note"},
        BrokenCase{"ThreeCellsInARow",
                   [](Json& l) {
                       Json& row = l["track_1"][0]["notes"][1];
                       row.push_back(row[1]);
                   },
                   "segment 1, row 2: 3 cells; at most 2 fit in a row"},
        BrokenCase{"NoteIdTooHigh",
                   [](Json& l) { l["track_1"][0]["notes"][1][1]["notes"][0]["note_id"] = 130; },
                   "segment 1, row 2, cell 2: note id 130 outside 0..127"},
        BrokenCase{"ExtraNoteIdNegative",
                   [](Json& l) { firstCell(l)["extra_notes"][0]["note_id"] = -1; },
                   "segment 1, row 1, cell 1: extra note id -1 outside 0..127"},
        BrokenCase{"ZeroHeight", [](Json& l) { firstCell(l)["size_y"] = 0; },
                   "segment 1, row 1, cell 1: size_y 0 is not a positive height"},
        BrokenCase{"NegativeHeight", [](Json& l) { firstCell(l)["size_y"] = -2.7; },
                   "size_y -2.7 is not a positive height"},
        BrokenCase{"MissingHeight", [](Json& l) { firstCell(l).erase("size_y"); },
                   "cell 1: no \"size_y\""},
        BrokenCase{"NumNoteAboveTheBoxes", [](Json& l) { l["num_note"] = 4; },
                   "num_note 4 is larger than the 3 boxes of the level"},
        BrokenCase{"NumNoteZero", [](Json& l) { l["num_note"] = 0; },
                   "num_note 0: no box would be spawned"},
        BrokenCase{"NumAsString", [](Json& l) { firstCell(l)["num"] = "1"; },
                   "cell 1: \"num\" should be a whole number (32-bit), not \"1\""},
        BrokenCase{"NumAsFloat", [](Json& l) { firstCell(l)["num"] = 1.0; },
                   "\"num\" should be a whole number (32-bit), not 1.0"},
        BrokenCase{"NumMissing", [](Json& l) { firstCell(l).erase("num"); }, "cell 1: no \"num\""},
        BrokenCase{"NumBonusMarker", [](Json& l) { firstCell(l)["num"] = 999; },
                   "num 999 is kept for the game's bonus boxes"},
        BrokenCase{"NumNoteOutOfRange", [](Json& l) { l["num_note"] = 3000000000LL; },
                   "\"num_note\" should be a whole number (32-bit), not 3000000000"},
        BrokenCase{"TrackNotAnArray", [](Json& l) { l["track_1"] = Json::object(); },
                   "\"track_1\" should be an array, not {}"},
        BrokenCase{"NoTrack", [](Json& l) { l.erase("track_1"); }, "no \"track_1\""},
        BrokenCase{"SegmentNotAnObject", [](Json& l) { l["track_1"].push_back(3); },
                   "segment 2: not an object"},
        BrokenCase{"RowNotAnArray", [](Json& l) { l["track_1"][0]["notes"].push_back("row"); },
                   "segment 1, row 3: not an array"},
        BrokenCase{"CellNotAnObject", [](Json& l) { l["track_1"][0]["notes"][0].push_back(5); },
                   "segment 1, row 1, cell 2: not an object"},
        BrokenCase{"NoteNotAnObject", [](Json& l) { firstCell(l)["notes"].push_back(60); },
                   "segment 1, row 1, cell 1, note 2: not an object"},
        BrokenCase{"NoteFieldWrongType", [](Json& l) { firstCell(l)["notes"][0]["vol"] = "loud"; },
                   "segment 1, row 1, cell 1, note 1: \"vol\" should be a whole number"},
        BrokenCase{"SpeedOffsetText", [](Json& l) { l["speed_offset"] = "fast"; },
                   "\"speed_offset\" should be a finite number, not \"fast\""},
        BrokenCase{"SongNameNumber", [](Json& l) { l["songName"] = 5; },
                   "\"songName\" should be a string, not 5"},
        BrokenCase{"ExtraNotesNotAnArray", [](Json& l) { firstCell(l)["extra_notes"] = 48; },
                   "cell 1: \"extra_notes\" should be an array, not 48"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(LevelCheckTest, InvalidJsonIsAProblem) {
    for (const std::string& text :
         {std::string("{\"num_note\": 3"), std::string(""), std::string(100000, '[')}) {
        const LevelCheck::Report report = LevelCheck::checkText(text);
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_THAT(report.problems[0], HasSubstr("invalid JSON: "));
    }
}

TEST(LevelCheckTest, ShortKeyFilesAreCheckedAfterExpansion) {
    const LevelCheck::Report report = LevelCheck::checkText(
        R"({"b1":"S","e1":1,"g1":[{"o1":[[{"p1":1,"k1":2.7,"o1":[{"h1":130}]}]]}]})");
    EXPECT_EQ(report.problems,
              std::vector<std::string>{"segment 1, row 1, cell 1: note id 130 outside 0..127"});
}

TEST(LevelCheckTest, AGoodLevelHasNoProblemsAndIsCounted) {
    const LevelCheck::Report report = LevelCheck::checkText(goodLevel().dump());
    EXPECT_TRUE(report.problems.empty()) << ::testing::PrintToString(report.problems);
    EXPECT_EQ(report.boxes, 3);
    EXPECT_EQ(report.segments, 1);
    EXPECT_EQ(report.rows, 2);
}

TEST(LevelCheckTest, RunReportsEachFileAndFailsWhenAnyHasAProblem) {
    testsupport::TempDir dir;
    Json broken = goodLevel();
    firstCell(broken)["size_y"] = 0;
    firstCell(broken)["notes"][0]["note_id"] = 200;
    dir.write("good.json", goodLevel().dump());
    dir.write("broken.json", broken.dump());
    const std::string good = (dir / "good.json").string();
    const std::string bad = (dir / "broken.json").string();
    const std::string absent = (dir / "absent.json").string();

    std::ostringstream okOut;
    EXPECT_EQ(LevelCheck::run({good}, okOut), 0);
    EXPECT_EQ(okOut.str(), good + ": ok (3 boxes, 1 segments, 2 rows)\n");

    std::ostringstream out;
    EXPECT_EQ(LevelCheck::run({bad, good, absent}, out), 1);
    EXPECT_EQ(out.str(), bad + ": segment 1, row 1, cell 1: size_y 0 is not a positive height\n" +
                             bad + ": segment 1, row 1, cell 1: note id 200 outside 0..127\n" +
                             good + ": ok (3 boxes, 1 segments, 2 rows)\n" + absent +
                             ": no such file\n");
}

TEST(LevelToolTest, CommandLineRunsTheCommandsAndHelp) {
    testsupport::TempDir dir;
    dir.write("good.json", goodLevel().dump());
    const std::string good = (dir / "good.json").string();
    const auto run = [](std::vector<const char*> args, std::string* printed = nullptr) {
        args.insert(args.begin(), "tonkerel-level");
        std::ostringstream out, err;
        const int status =
            tonkerel::LevelTool::run(static_cast<int>(args.size()), args.data(), out, err);
        if (printed) *printed = out.str() + err.str();
        return status;
    };
    std::string printed;
    EXPECT_EQ(run({"check", good.c_str()}, &printed), 0);
    EXPECT_THAT(printed, HasSubstr(": ok (3 boxes"));
    EXPECT_EQ(run({"info", "--json", good.c_str()}, &printed), 0);
    EXPECT_EQ(Json::parse(printed)["numNote"], 3);
    EXPECT_EQ(run({"--help"}, &printed), 0);
    EXPECT_THAT(printed, HasSubstr("check"));
    EXPECT_EQ(run({"info", "--help"}, &printed), 0);
    EXPECT_THAT(printed, HasSubstr("--json"));
    EXPECT_EQ(run({"check", "--help"}, &printed), 0);
    EXPECT_THAT(printed, HasSubstr("FILE"));
    EXPECT_NE(run({}), 0) << "a command is required";
    EXPECT_NE(run({"check"}), 0) << "check needs a file";
    EXPECT_NE(run({"convert", good.c_str()}), 0);
}

// The built binary, for its exit codes; CTest says where it is.
TEST(LevelToolBinaryTest, ExitCodes) {
    const char* folder = std::getenv("TONKEREL_TOOL_DIR");
    if (folder == nullptr) GTEST_SKIP() << "TONKEREL_TOOL_DIR is not set (run through ctest)";
    const std::string tool = std::string(folder) + "/tonkerel-level";
    testsupport::TempDir dir;
    Json broken = goodLevel();
    broken["num_note"] = 10;
    dir.write("good.json", goodLevel().dump());
    dir.write("broken.json", broken.dump());
    const auto exitCode = [&](const std::string& args) {
        const std::string command =
            "'" + tool + "' " + args + " >'" + (dir / "output.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string good = '\'' + (dir / "good.json").string() + '\'';
    const std::string broken_ = '\'' + (dir / "broken.json").string() + '\'';
    EXPECT_EQ(exitCode("check " + good), 0);
    EXPECT_EQ(exitCode("check " + good + " " + broken_), 1);
    EXPECT_THAT(dir.read("output.txt"), HasSubstr("num_note 10 is larger than the 3 boxes"));
    EXPECT_EQ(exitCode("info " + good), 0);
    EXPECT_EQ(exitCode("info '" + (dir / "absent.json").string() + "'"), 1);
    EXPECT_EQ(exitCode("--help"), 0);
}

}  // namespace
