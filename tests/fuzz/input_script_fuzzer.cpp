// Fuzzes the parser of the headless mode's input scripts (--inputs): any text gives the events
// in time order, every number within the bounds the header promises and a frame for each, or
// nothing with an error naming a line; and what was parsed, written back with format(), parses
// again to the same events (times to the nanosecond format keeps).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/input_script.h"
#include "tests/fuzz/quiet_log.h"

namespace {

using tonkerel::InputScript;
using tonkerel::ScriptEvent;

bool isTouch(ScriptEvent::Kind kind) {
    return kind == ScriptEvent::Kind::Down || kind == ScriptEvent::Kind::Move ||
           kind == ScriptEvent::Kind::Up || kind == ScriptEvent::Kind::Cancel;
}

bool isSong(ScriptEvent::Kind kind) {
    return kind == ScriptEvent::Kind::PlaySong || kind == ScriptEvent::Kind::LikeSong ||
           kind == ScriptEvent::Kind::SongMenu;
}

bool withinBounds(const ScriptEvent& event) {
    if (!(event.time >= 0 && event.time <= InputScript::kLatestSeconds)) return false;
    const std::uint64_t frame = InputScript::frameOf(event.time, 1.0 / 60);
    if (frame < 1 || frame > static_cast<std::uint64_t>(InputScript::kLatestSeconds * 60) + 2) {
        return false;
    }
    if (isTouch(event.kind)) {
        const double far = InputScript::kFarthestPixels;
        return event.finger >= 0 && event.finger < InputScript::kMostFingers &&
               std::fabs(event.position.x) <= far && std::fabs(event.position.y) <= far;
    }
    if (isSong(event.kind)) return event.finger >= 1 && event.finger <= InputScript::kMostSongs;
    if (event.kind == ScriptEvent::Kind::KeyDown || event.kind == ScriptEvent::Kind::KeyUp) {
        return event.key != engine::Key::Unknown;
    }
    return true;
}

bool sameEvent(const ScriptEvent& a, const ScriptEvent& b) {
    return a.kind == b.kind && a.finger == b.finger && a.position == b.position && a.key == b.key &&
           a.control == b.control && std::fabs(a.time - b.time) <= 1e-9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::QuietLog quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto events = InputScript::parse(text, &error);
    if (!events) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (std::size_t i = 0; i < events->size(); ++i) {
        if (!withinBounds((*events)[i])) std::abort();
        if (i > 0 && (*events)[i].time < (*events)[i - 1].time) std::abort();
    }
    const auto again = InputScript::parse(InputScript::format(*events), &error);
    if (!again || again->size() != events->size()) std::abort();
    for (std::size_t i = 0; i < events->size(); ++i) {
        if (!sameEvent((*events)[i], (*again)[i])) std::abort();
    }
    return 0;
}
