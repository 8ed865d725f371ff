// Numbers read from text a person wrote: command-line values and script fields. The whole text
// must be the number, finite and within the bounds given (both included); anything else (NaN,
// infinity, 1e400, "12abc", an integer past the bounds) is refused with a short reason that
// follows the field's name (--seconds: "nan" is not a number from 0.001 to 86400).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class NumberText {
public:
    static std::optional<double> parse(std::string_view text, double lowest, double highest,
                                       std::string& why);
    static std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t lowest,
                                                    std::int64_t highest, std::string& why);
    // The reason, or "" for a good number: the shape of a command-line check.
    static std::string check(std::string_view text, double lowest, double highest);
    static std::string checkInteger(std::string_view text, std::int64_t lowest,
                                    std::int64_t highest);
};

}  // namespace engine
