// Input scripts: reading and writing them, the line a bad script names, and the frame each
// event lands in, also after a recorded time went through text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/input_script.h"

namespace {

using tonkerel::InputScript;
using tonkerel::ScriptEvent;
using Kind = tonkerel::ScriptEvent::Kind;

TEST(InputScriptTest, ReadsEveryKindInTimeOrderAndWritesItBack) {
    const std::string text =
        "# a scripted play\n"
        "\n"
        "0 start\n"
        "4.5 up 1 30.5 400\n"
        "  4.3 down 1 30.5 400\n"
        "4.3 move 1 31.25 401\r\n"
        "5 cancel 2 0 0\n"
        "6 key down P\n"
        "6.25 key up Escape\n"
        "7 tap ButtonRevive\n"
        "7.5 type ode to  joy \r\n"
        "8 focus lost\n"
        "8.5 focus back\n"
        "9 menu 3\n";
    std::string error;
    const auto events = InputScript::parse(text, &error);
    ASSERT_TRUE(events) << error;
    const std::vector<ScriptEvent> expected{{0.0, Kind::Start},
                                            {4.3, Kind::Down, 1, {30.5f, 400.0f}},
                                            {4.3, Kind::Move, 1, {31.25f, 401.0f}},
                                            {4.5, Kind::Up, 1, {30.5f, 400.0f}},
                                            {5.0, Kind::Cancel, 2, {0.0f, 0.0f}},
                                            {6.0, Kind::KeyDown, 0, {}, engine::Key::P},
                                            {6.25, Kind::KeyUp, 0, {}, engine::Key::Escape},
                                            {7.0, Kind::Tap, 0, {}, engine::Key::Unknown, "ButtonRevive"},
                                            {7.5, Kind::Type, 0, {}, engine::Key::Unknown, "ode to  joy"},
                                            {8.0, Kind::FocusLost},
                                            {8.5, Kind::FocusBack},
                                            {9.0, Kind::SongMenu, 3}};
    EXPECT_EQ(*events, expected) << "sorted by time, ties kept in file order";

    const auto again = InputScript::parse(InputScript::format(*events), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, expected);
}

TEST(InputScriptTest, PositionsSurviveTheTripThroughText) {
    const std::vector<ScriptEvent> events{{1.0 / 3.0, Kind::Down, 7, {123.456789f, 0.1f}},
                                          {2.0 / 3.0, Kind::Up, 7, {1e-7f, 959.99994f}}};
    const auto again = InputScript::parse(InputScript::format(events), nullptr);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 2u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ((*again)[i].position.x, events[i].position.x);
        EXPECT_EQ((*again)[i].position.y, events[i].position.y);
        EXPECT_NEAR((*again)[i].time, events[i].time, 1e-9);
    }
}

struct BadLine {
    const char* name;
    const char* line;
};

void PrintTo(const BadLine& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class BadScriptTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptTest, IsRejectedNamingItsLine) {
    const std::string text = std::string("# header\n0 start\n") + GetParam().line + "\n1 start\n";
    std::string error;
    EXPECT_FALSE(InputScript::parse(text, &error));
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptTest,
    ::testing::Values(
        BadLine{"NoTime", "start"}, BadLine{"NegativeTime", "-1 start"},
        BadLine{"NotANumber", "nan start"}, BadLine{"NoAction", "2"},
        BadLine{"UnknownAction", "2 jump"}, BadLine{"UnknownKey", "2 key down NoSuchKey"},
        BadLine{"KeyWithoutDirection", "2 key P"}, BadLine{"KeySideways", "2 key sideways P"},
        BadLine{"TouchWithoutY", "2 down 0 10"}, BadLine{"FingerNotANumber", "2 down x 10 20"},
        BadLine{"InfinitePosition", "2 move 0 inf 20"}, BadLine{"TrailingWord", "2 start now"},
        BadLine{"TapWithoutName", "2 tap"}, BadLine{"TypeWithoutText", "2 type  "},
        BadLine{"TimePastADay", "1e19 start"}, BadLine{"InfiniteTime", "inf start"},
        BadLine{"TimeWithUnit", "2s start"}, BadLine{"FingerPastTheLast", "2 down 100 10 20"},
        BadLine{"FingerPastItsType", "2 up 99999999999 10 20"}, BadLine{"NaNPosition", "2 down 0 nan 20"},
        BadLine{"PositionFarOff", "2 down 0 10 1e6"}, BadLine{"SongZero", "2 play 0"},
        BadLine{"SongPastItsType", "2 like 99999999999"}, BadLine{"FocusSideways", "2 focus away"},
        BadLine{"FocusAlone", "2 focus"}, BadLine{"SongMenuZero", "2 menu 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScriptTest, AnEventLandsInTheFirstFrameStartingAtOrAfterIt) {
    const double step = 1.0 / 60.0;
    struct Case {
        double time;
        std::uint64_t frame;
    };
    for (const Case& c : {Case{0.0, 1}, Case{0.5 * step, 2}, Case{step, 2}, Case{1.5 * step, 3},
                          Case{4.3, 259}, Case{4.3 + 1e-9, 259}, Case{4.3 - 1e-9, 259}}) {
        EXPECT_EQ(InputScript::frameOf(c.time, step), c.frame) << c.time;
    }
    // No time gives a frame that wraps round to the first.
    for (double never : {1e19, 1e300, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(InputScript::frameOf(never, step), std::numeric_limits<std::uint64_t>::max()) << never;
}

TEST(InputScriptTest, ARecordedFrameTimeReplaysInTheSameFrame) {
    // A recording stamps each event with the start of its frame, then writes it as text.
    const double step = 1.0 / 60.0;
    std::vector<ScriptEvent> recorded;
    for (int frame = 0; frame < 20000; frame += 7) {
        recorded.push_back({static_cast<double>(frame) * step, Kind::Start});
    }
    const auto replayed = InputScript::parse(InputScript::format(recorded), nullptr);
    ASSERT_TRUE(replayed);
    ASSERT_EQ(replayed->size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        ASSERT_EQ(InputScript::frameOf((*replayed)[i].time, step), i * 7 + 1)
            << (*replayed)[i].time;
    }
}

}  // namespace
