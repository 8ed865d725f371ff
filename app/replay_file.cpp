#include "app/replay_file.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "engine/core/number_text.h"

namespace tonkerel {
namespace {

bool readHex(std::istringstream& in, std::uint64_t& value) {
    std::string word;
    if (!(in >> word) || word.empty() || word.size() > 16) return false;
    value = 0;
    for (const char c : word) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

std::string hex(std::uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// One "# key ..." line of the header; false when the key's value is malformed.
bool readHeaderLine(const std::string& line, ReplayFile& replay, bool& sawSong, bool& sawLevel) {
    std::istringstream in(line.substr(1));
    std::string key;
    in >> key;
    if (key == "song") {
        sawSong = static_cast<bool>(in >> replay.songId);
        return sawSong;
    }
    if (key == "level") {
        sawLevel = readHex(in, replay.levelFingerprint);
        return sawLevel;
    }
    if (key == "draws") {
        for (std::uint64_t& word : replay.draws)
            if (!readHex(in, word)) return false;
        return true;
    }
    if (key == "score") {
        std::string word, why;
        const auto score = (in >> word) ? engine::NumberText::parseInteger(word, 0, 2000000000, why)
                                        : std::nullopt;
        if (score) replay.score = static_cast<int>(*score);
        return score.has_value();
    }
    if (key == "screen") {
        std::string width, height, why;
        const auto w =
            (in >> width) ? engine::NumberText::parse(width, 64.0, 8192.0, why) : std::nullopt;
        const auto h =
            (in >> height) ? engine::NumberText::parse(height, 64.0, 8192.0, why) : std::nullopt;
        if (!w || !h) return false;
        replay.screen = {static_cast<float>(*w), static_cast<float>(*h)};
        return true;
    }
    if (key == "field") {
        float values[4];
        for (float& value : values) {
            std::string word, why;
            const auto number =
                (in >> word) ? engine::NumberText::parse(word, -1e6, 1e6, why) : std::nullopt;
            if (!number) return false;
            value = static_cast<float>(*number);
        }
        if (values[0] == 0.0f || values[2] == 0.0f) return false;
        replay.field = ReplayFile::FieldMap{values[0], values[1], values[2], values[3]};
        return true;
    }
    // Any other comment is the player's own.
    return true;
}

}  // namespace

std::string ReplayFile::format() const {
    std::ostringstream out;
    out << kFirstLine << "\n# song " << songId << "\n# level " << hex(levelFingerprint)
        << "\n# draws";
    for (const std::uint64_t word : draws)
        out << ' ' << hex(word);
    out << "\n# score " << score << "\n# screen " << screen.x << ' ' << screen.y << "\n";
    if (field) {
        char line[160];
        std::snprintf(line, sizeof line, "# field %.9g %.9g %.9g %.9g\n", field->scaleX,
                      field->offsetX, field->scaleY, field->offsetY);
        out << line;
    }
    out << InputScript::format(events);
    return out.str();
}

std::optional<ReplayFile> ReplayFile::parse(const std::string& text, std::string* error) {
    const auto fail = [error](const std::string& why) -> std::optional<ReplayFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.rfind(kFirstLine, 0) != 0)
        return fail("it does not start with \"" + std::string(kFirstLine) + "\"");
    ReplayFile replay;
    bool sawSong = false;
    bool sawLevel = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (number == 1 || line.empty() || line[0] != '#') continue;
        if (!readHeaderLine(line, replay, sawSong, sawLevel))
            return fail("line " + std::to_string(number) + " is not a header line");
    }
    if (!sawSong || !sawLevel) return fail("it names no song or no level");
    std::string why;
    auto events = InputScript::parse(text, &why);
    if (!events) return fail(why);
    replay.events = std::move(*events);
    return replay;
}

}  // namespace tonkerel
