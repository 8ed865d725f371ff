#include "server/request_values.h"

#include "protocol/song_id.h"

namespace tonkerel::server {

namespace {
ApiError badValue(std::string_view key, std::string_view what) {
    return {400, std::string("\"").append(key).append("\" must be ").append(what), 0};
}
}  // namespace

RequestValues::Result<int64_t> RequestValues::integer(const nlohmann::json& object,
                                                      std::string_view key, int64_t low,
                                                      int64_t high) {
    auto it = object.find(key);
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    if (it == object.end() || !it->is_number_integer()) return badValue(key, "an integer " + range);
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX))
        return badValue(key, "an integer " + range);
    int64_t value = it->get<int64_t>();
    if (value < low || value > high) return badValue(key, "an integer " + range);
    return value;
}

RequestValues::Result<int64_t> RequestValues::integerOr(const nlohmann::json& object,
                                                        std::string_view key, int64_t low,
                                                        int64_t high, int64_t fallback) {
    if (!object.contains(key)) return fallback;
    return integer(object, key, low, high);
}

RequestValues::Result<std::string> RequestValues::text(const nlohmann::json& object,
                                                       std::string_view key, size_t maxLength) {
    auto it = object.find(key);
    const std::string what =
        "a string of 1 to " + std::to_string(maxLength) + " characters without control characters";
    if (it == object.end() || !it->is_string()) return badValue(key, what);
    const std::string& value = it->get_ref<const std::string&>();
    if (value.empty() || value.size() > maxLength || hasControlCharacters(value))
        return badValue(key, what);
    return value;
}

RequestValues::Result<std::string> RequestValues::songId(const nlohmann::json& object,
                                                         std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() ||
        !protocol::SongId::isValid(it->get_ref<const std::string&>()))
        return badValue(key, "a song id: lower-case letters, digits, '-' and '_'");
    return it->get<std::string>();
}

bool RequestValues::hasControlCharacters(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace tonkerel::server
