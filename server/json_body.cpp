/*
 * Turns request text into a JSON object or a reason for refusal, and values back into text,
 * through nlohmann's non-throwing modes.
 */
#include "server/json_body.h"

#include "protocol/wire.h"

namespace tonkerel::server {

std::optional<nlohmann::json> JsonBody::parse(std::string_view text, std::string& reason) {
    // The outermost object opens at depth 0, so a limit of 64 admits 64 levels and refuses the
    // 65th.
    bool tooDeep = false;
    auto limitDepth = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= protocol::kMaxJsonDepth)
            tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), limitDepth, false);
    // Tested first, since a refused nesting could otherwise be reported as malformed.
    if (tooDeep) {
        reason = "JSON nested deeper than " + std::to_string(protocol::kMaxJsonDepth);
        return std::nullopt;
    }
    if (value.is_discarded()) {
        reason = "malformed JSON";
        return std::nullopt;
    }
    if (!value.is_object()) {
        reason = "the body must be a JSON object";
        return std::nullopt;
    }
    return value;
}

std::string JsonBody::dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tonkerel::server
