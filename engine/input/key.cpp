#include "engine/input/key.h"

#include <cstring>

namespace engine {
namespace {

constexpr const char* kNames[] = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", "Space", "Return", "Escape", "Backspace", "Tab", "Left", "Right", "Up", "Down",
    "F11", "Shift", "F3"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(Key::Count));

}  // namespace

Key keyFromName(const char* name) {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        if (std::strcmp(kNames[i], name) == 0) return static_cast<Key>(i);
    }
    return Key::Unknown;
}

const char* keyName(Key key) {
    const int i = static_cast<int>(key);
    return (i >= 0 && i < static_cast<int>(Key::Count)) ? kNames[i] : kNames[0];
}

}  // namespace engine
