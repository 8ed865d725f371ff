// Reads a request body as JSON: well-formed UTF-8, a top-level object, nested at most 64 deep.
// The depth is checked while parsing, so a hostile body is refused before it is ever built.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tonkerel::server {

class JsonBody {
public:
    // The object, or nullopt with the reason.
    static std::optional<nlohmann::json> parse(std::string_view text, std::string& reason);
    // Compact text of a value, with any bad UTF-8 of stored input replaced rather than thrown.
    static std::string dump(const nlohmann::json& value);
};

}  // namespace tonkerel::server
