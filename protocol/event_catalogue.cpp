#include "protocol/event_catalogue.h"

#include <array>

#include "protocol/wire.h"

namespace tonkerel::protocol {

namespace {

using T = AttributeType;

constexpr EventAttribute kSavePlayer[] = {{"facebook_id", T::String}, {"bonus_hint", T::Integer}};
constexpr EventAttribute kSavePlayerChallenge[] = {{"bonus_hint", T::Integer}};
constexpr EventAttribute kLevelAndData[] = {{"level", T::Integer}, {"data", T::Object}};
constexpr EventAttribute kTrophies[] = {
    {"trophies", T::Integer}, {"COUNTRY", T::String}, {"CITY", T::String}};
constexpr EventAttribute kTrophiesChallenge[] = {{"trophies", T::Integer}};
constexpr EventAttribute kScoreLevel[] = {{"list_score", T::Object}, {"level", T::Integer}};
constexpr EventAttribute kFacebookId[] = {{"facebook_id", T::String}};
constexpr EventAttribute kData[] = {{"data", T::Object}};
constexpr EventAttribute kPage[] = {{"p", T::Integer}};
// The game sends GLL's level inside "data"; the definition's own form has a bare "level".
constexpr EventAttribute kLevelList[] = {{"level", T::Integer}, {"data", T::Object}};
constexpr EventAttribute kPlayerData[] = {{"player_data", T::Object}};

constexpr std::span<const EventAttribute> kNone{};

constexpr EventDefinition kDefinitions[] = {
    {"save_player", kSavePlayer, kSavePlayerChallenge},
    {"GLS", kLevelAndData, kLevelAndData},
    {"TLB", kTrophies, kTrophiesChallenge},
    {"score_level", kScoreLevel, kScoreLevel},
    {"GFF", kFacebookId, kNone},
    {"player_data", kNone, kNone},
    {"GLP", kNone, kNone},
    {"get_list_pack", kNone, kNone},
    {"UDR", kData, kData},
    {"analytic", kData, kData},
    {"LBC", kData, kData},
    {"GPD", kPage, kPage},
    {"OCR", kData, kData},
    {"GLL", kLevelList, kLevelList},
    {"SPO", kPlayerData, kPlayerData},
};

// Keys every event request carries besides its attributes.
bool isEnvelopeKey(std::string_view key, bool challenge) {
    return key == kKeyRequestType || key == kKeyEventKey ||
           (challenge && key == kKeyChallengeInstanceId);
}

}  // namespace

std::span<const EventDefinition> EventCatalogue::all() {
    return kDefinitions;
}

const EventDefinition* EventCatalogue::find(std::string_view code) {
    for (const EventDefinition& definition : kDefinitions)
        if (definition.code == code) return &definition;
    return nullptr;
}

std::string_view EventCatalogue::typeName(AttributeType type) {
    switch (type) {
        case T::String:
            return "string";
        case T::Integer:
            return "integer";
        case T::Boolean:
            return "boolean";
        case T::Object:
            return "object";
        case T::ObjectList:
            return "list of objects";
        case T::StringList:
            return "list of strings";
    }
    return "value";
}

bool EventCatalogue::matches(const nlohmann::json& value, AttributeType type) {
    auto allOf = [&](auto test) {
        if (!value.is_array()) return false;
        for (const auto& item : value)
            if (!test(item)) return false;
        return true;
    };
    switch (type) {
        case T::String:
            return value.is_string();
        case T::Integer:
            return value.is_number_integer();
        case T::Boolean:
            return value.is_boolean();
        case T::Object:
            return value.is_object();
        case T::ObjectList:
            return allOf([](const nlohmann::json& v) { return v.is_object(); });
        case T::StringList:
            return allOf([](const nlohmann::json& v) { return v.is_string(); });
    }
    return false;
}

std::optional<std::string> EventCatalogue::validate(const EventDefinition& definition,
                                                    bool challenge, const nlohmann::json& body) {
    if (!body.is_object()) return "the request is not a JSON object";
    if (challenge) {
        auto id = body.find(kKeyChallengeInstanceId);
        if (id == body.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
            return "challengeInstanceId must be a non-empty string";
    }
    std::span<const EventAttribute> attributes =
        challenge ? definition.challenge : definition.custom;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (isEnvelopeKey(it.key(), challenge)) continue;
        const EventAttribute* attribute = nullptr;
        for (const EventAttribute& candidate : attributes)
            if (candidate.name == it.key()) attribute = &candidate;
        // A later game may send attributes this version does not know; they are kept, unread.
        if (!attribute) continue;
        if (!matches(it.value(), attribute->type))
            return "attribute \"" + it.key() + "\" of event " + std::string(definition.code) +
                   " must be " + std::string(typeName(attribute->type));
    }
    return std::nullopt;
}

}  // namespace tonkerel::protocol
