#include "engine/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// Short and exact enough for a bound: 0.001, 86400, 1e+06.
std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string refusal(std::string_view text, const std::string& kind, const std::string& lowest,
                    const std::string& highest) {
    // A line of a script or a terminal has room for a shortened value.
    const std::string value =
        text.size() > 40 ? std::string(text.substr(0, 40)) + "..." : std::string(text);
    return "\"" + value + "\" is not " + kind + " from " + lowest + " to " + highest;
}

}  // namespace

std::optional<double> NumberText::parse(std::string_view text, double lowest, double highest,
                                        std::string& why) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) ||
        value < lowest || value > highest) {
        why = refusal(text, "a number", shown(lowest), shown(highest));
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> NumberText::parseInteger(std::string_view text, std::int64_t lowest,
                                                     std::int64_t highest, std::string& why) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest) {
        why = refusal(text, "a whole number", std::to_string(lowest), std::to_string(highest));
        return std::nullopt;
    }
    return value;
}

std::string NumberText::check(std::string_view text, double lowest, double highest) {
    std::string why;
    return parse(text, lowest, highest, why) ? std::string() : why;
}

std::string NumberText::checkInteger(std::string_view text, std::int64_t lowest,
                                     std::int64_t highest) {
    std::string why;
    return parseInteger(text, lowest, highest, why) ? std::string() : why;
}

}  // namespace engine
