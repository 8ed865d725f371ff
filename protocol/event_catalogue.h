// The event definitions of the service: each event code with the attributes its custom form
// ("LogEventRequest") and its challenge form ("LogChallengeEventRequest") take, and their
// types. The game builds its requests from it and the server checks requests against it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tonkerel::protocol {

enum class AttributeType { String, Integer, Boolean, Object, ObjectList, StringList };

struct EventAttribute {
    std::string_view name;
    AttributeType type;
};

struct EventDefinition {
    std::string_view code;
    std::span<const EventAttribute> custom;
    std::span<const EventAttribute> challenge;
};

class EventCatalogue {
public:
    static std::span<const EventDefinition> all();
    static const EventDefinition* find(std::string_view code);
    static std::string_view typeName(AttributeType type);
    static bool matches(const nlohmann::json& value, AttributeType type);
    // Checks a request body's attributes against the definition: every attribute the form
    // takes must be of its type when present; missing ones are allowed (the game's builders
    // leave out what a caller did not set) and unknown ones are let through for a later game.
    // The reason names the first fault.
    static std::optional<std::string> validate(const EventDefinition& definition, bool challenge,
                                               const nlohmann::json& body);
};

}  // namespace tonkerel::protocol
