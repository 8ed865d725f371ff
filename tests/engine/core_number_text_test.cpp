// NumberText: a value a person typed is a number only when all of it is one, finite and in bounds.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/core/number_text.h"

namespace {

using engine::NumberText;

TEST(NumberTextTest, OnlyAWholeFiniteNumberWithinTheBoundsIsTaken) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0", 0.0},
        {"86400", 86400.0},
        {"0.5", 0.5},
        {"1e3", 1000.0},
        {"-0", 0.0},
        {"nan", std::nullopt},
        {"-nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"1e19", std::nullopt},
        {"1e400", std::nullopt},
        {"86400.001", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"2s", std::nullopt},
        {"0x10", std::nullopt},
        {"+1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_EQ(NumberText::parse(c.text, 0.0, 86400.0, why), c.value);
        EXPECT_EQ(why.empty(), c.value.has_value());
        EXPECT_EQ(NumberText::check(c.text, 0.0, 86400.0), why);
    }
    EXPECT_EQ(NumberText::check("nan", 0.001, 86400.0),
              "\"nan\" is not a number from 0.001 to 86400");
}

TEST(NumberTextTest, AWholeNumberPastItsBoundsOrItsTypeIsRefused) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* text;
        std::int64_t lowest, highest;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"1", 1, 1000000, 1},
        {"1000000", 1, 1000000, 1000000},
        {"9223372036854775807", 0, kMost, kMost},
        {"0", 1, 1000000, std::nullopt},
        {"99999999999", 1, 1000000, std::nullopt},
        {"99999999999999999999999", 0, kMost, std::nullopt},
        {"-1", 0, kMost, std::nullopt},
        {"1.5", 1, 10, std::nullopt},
        {"1e3", 1, 10000, std::nullopt},
        {"", 0, 10, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_EQ(NumberText::parseInteger(c.text, c.lowest, c.highest, why), c.value);
        EXPECT_EQ(why.empty(), c.value.has_value());
    }
    EXPECT_EQ(NumberText::checkInteger("0", 1, 100000),
              "\"0\" is not a whole number from 1 to 100000");
    EXPECT_EQ(NumberText::checkInteger(std::string(60, '9'), 1, 9),
              "\"" + std::string(40, '9') + "...\" is not a whole number from 1 to 9");
}

}  // namespace
