// Reads the fields of a service answer with their checks: presence when required, the JSON
// kind, and a range for numbers, lengths and counts. The first fault is kept, and passed()
// logs it once: the caller then drops the whole answer as if it had not come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tonkerel {

struct ServiceResponse;

class AnswerCheck {
public:
    // Long lists in answers are cut off here: no answer of ours holds more.
    static constexpr std::size_t kMaxListLength = 10000;
    static constexpr std::size_t kMaxTextLength = 4096;

    // `what` names the answer in the log line ("the new-song list").
    explicit AnswerCheck(std::string what) : what_(std::move(what)) {}

    // The script data's "data" object, checked like any other field.
    const nlohmann::json* dataObject(const ServiceResponse& response);

    // Each gives the value when it is there and sound, and nothing otherwise; a missing field
    // is a fault only when `required`.
    const nlohmann::json* object(const nlohmann::json& parent, std::string_view key, bool required);
    // A list of objects, at most `maxLength` long.
    const nlohmann::json* objectList(const nlohmann::json& parent, std::string_view key,
                                     bool required, std::size_t maxLength = kMaxListLength);
    std::optional<std::int64_t> integer(const nlohmann::json& parent, std::string_view key,
                                        std::int64_t min, std::int64_t max, bool required);
    std::optional<bool> boolean(const nlohmann::json& parent, std::string_view key, bool required);
    std::optional<std::string> text(const nlohmann::json& parent, std::string_view key,
                                    bool required, std::size_t maxLength = kMaxTextLength);
    // A song id as protocol::SongId allows it: it names a file in the data folder.
    std::optional<std::string> songId(const nlohmann::json& parent, std::string_view key,
                                      bool required);

    // Notes a fault found by the caller.
    void fault(const std::string& text);
    bool ok() const { return problem_.empty(); }
    // ok(), and the fault's warning in the log when there was one.
    bool passed() const;

private:
    const nlohmann::json* find(const nlohmann::json& parent, std::string_view key, bool required);

    std::string what_;
    std::string problem_;
};

}  // namespace tonkerel
