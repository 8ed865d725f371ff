// Reading a request's values with their checks: integers in range, strings without control
// characters, song ids. Each answers the value or an ApiError naming the key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "server/api_error.h"

namespace tonkerel::server {

class RequestValues {
public:
    template <typename T>
    using Result = std::variant<T, ApiError>;

    // A required integer within [low, high].
    static Result<int64_t> integer(const nlohmann::json& object, std::string_view key, int64_t low,
                                   int64_t high);
    // An optional integer: `fallback` when absent.
    static Result<int64_t> integerOr(const nlohmann::json& object, std::string_view key,
                                     int64_t low, int64_t high, int64_t fallback);
    // A required string of 1 to maxLength bytes with no control characters.
    static Result<std::string> text(const nlohmann::json& object, std::string_view key,
                                    size_t maxLength);
    static Result<std::string> songId(const nlohmann::json& object, std::string_view key);

    static bool hasControlCharacters(std::string_view text);
};

}  // namespace tonkerel::server
