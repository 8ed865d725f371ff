#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "framework/collection_util.h"
#include "framework/debug_log.h"
#include "framework/json_util.h"
#include "framework/share_util.h"
#include "framework/text_format.h"
#include "framework/timer_util.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::CollectionUtil;
using tonkerel::JsonUtil;
using tonkerel::ShareUtil;
using tonkerel::TextFormat;

TEST(TextFormatTest, DurationTexts) {
    const std::pair<int, const char*> cases[] = {
        {90061, "1d 1h 1m 1sec"}, {59, "59sec"},   {86400, "1d 0sec"}, {3600, "1h 0sec"},
        {0, "0sec"},              {61, "1m 1sec"}, {172800 + 120, "2d 2m 0sec"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(TextFormat::DurationText(seconds), text) << seconds;
}

TEST(TextFormatTest, ThousandsTexts) {
    const std::pair<double, const char*> cases[] = {
        {1234567.6, "1,234,568"}, {0.0, "0"},     {0.4, "0"},       {999.5, "1,000"},
        {-1234.0, "-1,234"},      {100.0, "100"}, {1000.0, "1,000"}, {123456.0, "123,456"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(TextFormat::ThousandsText(value), text) << value;
    EXPECT_TRUE(TextFormat::Contains({"a", "b"}, "b"));
    EXPECT_FALSE(TextFormat::Contains({"a", "b"}, "B"));
}

TEST(ShareUtilTest, ParseDigitsAndReadAllBytes) {
    EXPECT_EQ(ShareUtil::ParseDigits(""), 0);
    EXPECT_EQ(ShareUtil::ParseDigits("12"), 12);
    EXPECT_EQ(ShareUtil::ParseDigits("007"), 7);
    testsupport::TestEngine test;
    test.writeData("blob.bin", std::string("\x01\x00\x02", 3));
    const auto bytes = ShareUtil::ReadAllBytes((test.dataFolder() / "blob.bin").string());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{1, 0, 2}));
    EXPECT_FALSE(ShareUtil::ReadAllBytes((test.dataFolder() / "missing").string()));
    EXPECT_EQ(ShareUtil::SaveDirectory(), test.dataFolder().string());
}

TEST(CollectionUtilTest, ShuffleKeepsElementsAndRepeatsForASeed) {
    std::vector<int> empty, one{7};
    CollectionUtil::Shuffle(empty);
    CollectionUtil::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});

    std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
    engine::Random ra(9), rb(9);
    CollectionUtil::Shuffle(a, &ra);
    CollectionUtil::Shuffle(b, &rb);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    EXPECT_TRUE(CollectionUtil::IsNullOrEmpty<int>(nullptr));
    EXPECT_TRUE(CollectionUtil::IsNullOrEmpty(&empty));
    EXPECT_FALSE(CollectionUtil::IsNullOrEmpty(&one));
    EXPECT_EQ(CollectionUtil::RandomElement(one, &ra), 7);
}

TEST(JsonUtilTest, ParsesAndRefusesBadOrDeepText) {
    engine::LogCapture log;
    EXPECT_EQ(JsonUtil::Parse(R"({"a":[1,2]})")["a"][1], 2);
    EXPECT_TRUE(JsonUtil::Parse("{\"a\":").is_null());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "JSON parse failed"));
    EXPECT_TRUE(JsonUtil::Parse(std::string(100000, '[')).is_null());
    EXPECT_TRUE(log.contains("nested deeper than 256"));
    // Brackets inside strings are not nesting.
    EXPECT_EQ(JsonUtil::NestingDepth(R"({"s":"[[[[\"[["})"), 1);
}

TEST(DebugLogTest, MarksItsLines) {
    engine::LogCapture log;
    tonkerel::DebugLog::Log("Downloading...");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Downloading... VornDebug ");
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
}

TEST(TimerUtilTest, WaitThenCallsAfterScaledTime) {
    struct Host : engine::Component {};
    testsupport::TestEngine test;
    Host* host = test.scene().createObject("host").addComponent<Host>();
    int calls = 0;
    host->startRoutine(tonkerel::TimerUtil::WaitThen(1.0f, [&calls] { ++calls; }));
    host->startRoutine(tonkerel::TimerUtil::WaitThen(0.5f, nullptr));
    test.engine().time().setTimeScale(0.5f);
    test.loop().runSeconds(1.9);
    EXPECT_EQ(calls, 0) << "1.9 s at half speed is 0.95 s of game time";
    test.loop().runSeconds(0.2);
    EXPECT_EQ(calls, 1);
}

}  // namespace
