#include "gameplay/short_keys.h"

#include <array>
#include <utility>

namespace tonkerel {
namespace {

struct KeyPair {
    std::string_view shortKey;
    std::string_view longKey;
};

// Order matters: see ShortKeys::expand. There is no "j1" and no "m1".
constexpr std::array<KeyPair, 14> kKeys = {{
    {"a1", "singer"},
    {"b1", "songName"},
    {"c1", "min_length"},
    {"d1", "max_length"},
    {"e1", "num_note"},
    {"f1", "speed_offset"},
    {"g1", "track_1"},
    {"h1", "note_id"},
    {"i1", "sub_size_y"},
    {"k1", "size_y"},
    {"l1", "extra_notes"},
    {"n1", "length"},
    {"o1", "notes"},
    {"p1", "num"},
}};

// Every short key is a letter and then '1', so a pass looks for the '1' (memchr inside find)
// and checks the byte before it. The two characters differ, so matches cannot overlap and a
// left-to-right scan finds exactly what a plain replace-all would.
std::size_t findKey(const std::string& text, std::size_t from, char letter) {
    for (std::size_t pos = text.find('1', from + 1); pos != std::string::npos;
         pos = text.find('1', pos + 1)) {
        if (text[pos - 1] == letter) return pos - 1;
    }
    return std::string::npos;
}

// One replace-all pass from `in` into `out`; false (and `out` untouched) when the key is absent,
// so passes that find nothing cost one scan and no copy.
bool replaceAll(const std::string& in, std::string& out, const KeyPair& key) {
    const char letter = key.shortKey[0];
    std::size_t match = findKey(in, 0, letter);
    if (match == std::string::npos) return false;
    out.clear();
    std::size_t copied = 0;
    while (match != std::string::npos) {
        out.append(in, copied, match - copied);
        out.append(key.longKey);
        copied = match + key.shortKey.size();
        match = findKey(in, copied, letter);
    }
    out.append(in, copied, std::string::npos);
    return true;
}

}  // namespace

std::string ShortKeys::expand(std::string_view text) {
    // Two buffers, swapped after each pass that changed something.
    std::string current(text);
    std::string next;
    next.reserve(current.size() * 2);
    for (const KeyPair& key : kKeys) {
        if (replaceAll(current, next, key)) std::swap(current, next);
    }
    return current;
}

}  // namespace tonkerel
