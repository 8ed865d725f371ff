#include "backend/answer_check.h"

#include <algorithm>

#include "backend/service_response.h"
#include "engine/core/log.h"
#include "protocol/song_id.h"
#include "protocol/wire.h"

namespace tonkerel {
namespace {

// The key in double quotes, built by appending: GCC 12 takes `"\"" + std::string(key)` for an
// overlapping copy at -O3 and stops the Release build.
std::string quotedKey(std::string_view key) {
    return std::string("\"").append(key).append("\"");
}

}  // namespace

const nlohmann::json* AnswerCheck::dataObject(const ServiceResponse& response) {
    return object(response.scriptData, protocol::kKeyData, true);
}

const nlohmann::json* AnswerCheck::find(const nlohmann::json& parent, std::string_view key,
                                        bool required) {
    if (!ok()) return nullptr;
    const auto it = parent.is_object() ? parent.find(key) : parent.end();
    if (!parent.is_object() || it == parent.end()) {
        if (required) fault("no \"" + std::string(key) + "\"");
        return nullptr;
    }
    return &*it;
}

const nlohmann::json* AnswerCheck::object(const nlohmann::json& parent, std::string_view key,
                                          bool required) {
    const nlohmann::json* value = find(parent, key, required);
    if (!value) return nullptr;
    if (value->is_object()) return value;
    fault(quotedKey(key) + " is not an object");
    return nullptr;
}

const nlohmann::json* AnswerCheck::objectList(const nlohmann::json& parent, std::string_view key,
                                              bool required, std::size_t maxLength) {
    const nlohmann::json* value = find(parent, key, required);
    if (!value) return nullptr;
    if (!value->is_array() ||
        !std::all_of(value->begin(), value->end(),
                     [](const nlohmann::json& item) { return item.is_object(); })) {
        fault(quotedKey(key) + " is not a list of objects");
        return nullptr;
    }
    if (value->size() > maxLength) {
        fault(quotedKey(key) + " holds " + std::to_string(value->size()) + " entries, more than " +
              std::to_string(maxLength));
        return nullptr;
    }
    return value;
}

std::optional<std::int64_t> AnswerCheck::integer(const nlohmann::json& parent, std::string_view key,
                                                 std::int64_t min, std::int64_t max,
                                                 bool required) {
    const nlohmann::json* value = find(parent, key, required);
    if (!value) return std::nullopt;
    // An unsigned number past the signed range is as absurd as any other out-of-range one.
    const bool whole = value->is_number_integer() &&
                       !(value->is_number_unsigned() &&
                         value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX));
    if (!whole) {
        fault(quotedKey(key) + " is not a whole number");
        return std::nullopt;
    }
    const std::int64_t number = value->get<std::int64_t>();
    if (number < min || number > max) {
        fault(quotedKey(key) + " is " + std::to_string(number) + ", outside " +
              std::to_string(min) + ".." + std::to_string(max));
        return std::nullopt;
    }
    return number;
}

std::optional<bool> AnswerCheck::boolean(const nlohmann::json& parent, std::string_view key,
                                         bool required) {
    const nlohmann::json* value = find(parent, key, required);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    fault(quotedKey(key) + " is not true or false");
    return std::nullopt;
}

std::optional<std::string> AnswerCheck::text(const nlohmann::json& parent, std::string_view key,
                                             bool required, std::size_t maxLength) {
    const nlohmann::json* value = find(parent, key, required);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        fault(quotedKey(key) + " is not a string");
        return std::nullopt;
    }
    if (value->get_ref<const std::string&>().size() > maxLength) {
        fault(quotedKey(key) + " is longer than " + std::to_string(maxLength) + " bytes");
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::string> AnswerCheck::songId(const nlohmann::json& parent, std::string_view key,
                                               bool required) {
    std::optional<std::string> id = text(parent, key, required, protocol::SongId::kMaxLength);
    if (id && !protocol::SongId::isValid(*id)) {
        fault(quotedKey(key) + " is not a song id");
        return std::nullopt;
    }
    return id;
}

void AnswerCheck::fault(const std::string& text) {
    if (problem_.empty()) problem_ = text;
}

bool AnswerCheck::passed() const {
    if (ok()) return true;
    engine::Log::warning("Backend: " + what_ + " is ignored: " + problem_);
    return false;
}

}  // namespace tonkerel
