// The one entry point for parsing JSON that comes from outside (levels, melody, configuration,
// server answers). It never throws: bad text gives a null node and an error log line. Text
// nested deeper than kMaxDepth is refused before parsing, because the parser recurses.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace tonkerel {

class JsonUtil {
public:
    static constexpr int kMaxDepth = 256;

    // The root node, or a null node when the text is not JSON (error text in the log).
    static nlohmann::json Parse(std::string_view text);
    // Like Parse, and tells whether the text parsed; `error` gets the reason when it did not.
    static bool TryParse(std::string_view text, nlohmann::json& out, std::string* error = nullptr);
    // The deepest nesting of arrays and objects, string contents skipped.
    static int NestingDepth(std::string_view text, int stopAbove = kMaxDepth);
};

}  // namespace tonkerel
