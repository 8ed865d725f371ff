#include "gameplay/short_keys.h"

#include <array>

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

constexpr int kNoKey = -1;

// The pass (index in kKeys) whose short key starts with this byte, or kNoKey.
constexpr std::array<int, 256> makePassOfLetter() {
    std::array<int, 256> passes{};
    for (int& pass : passes)
        pass = kNoKey;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        passes[static_cast<unsigned char>(kKeys[i].shortKey[0])] = static_cast<int>(i);
    }
    return passes;
}

constexpr std::array<int, 256> kPassOfLetter = makePassOfLetter();

constexpr int passOf(char letter) {
    return kPassOfLetter[static_cast<unsigned char>(letter)];
}

// Fourteen passes over the whole text were too slow for long levels, so expand() does them in
// one scan. That gives the same text only because of how the table is made, checked here:
// every short key is a distinct letter and then '1', so matches never overlap; no long key
// starts with '1' or holds a short key, so a replacement can only make a new match with a '1'
// right after it (its last letter and that '1'), which a later pass then takes.
constexpr bool tableAllowsOneScan() {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const KeyPair& key = kKeys[i];
        if (key.shortKey.size() != 2 || key.shortKey[1] != '1' || key.shortKey[0] == '1') {
            return false;
        }
        if (passOf(key.shortKey[0]) != static_cast<int>(i)) return false;  // letters repeat
        if (key.longKey.empty() || key.longKey.front() == '1') return false;
        for (std::size_t c = 1; c < key.longKey.size(); ++c) {
            if (key.longKey[c] == '1' && passOf(key.longKey[c - 1]) != kNoKey) return false;
        }
    }
    return true;
}

static_assert(tableAllowsOneScan(), "the short-key table no longer allows the one-scan expansion");

// Writes what the passes from `pass` onward make of the short key whose '1' ends just before
// `next`, and returns where the text resumes. While the text goes on with '1' and the
// replacement ends with the letter of a later pass, that later pass takes the pair:
// "d11" -> "max_length" + "1" -> "max_lengt" + "note_id".
std::size_t appendExpansion(std::string_view text, std::size_t next, int pass, std::string& out) {
    for (;;) {
        const std::string_view replacement = kKeys[static_cast<std::size_t>(pass)].longKey;
        const int laterPass = passOf(replacement.back());
        if (next < text.size() && text[next] == '1' && laterPass > pass) {
            out.append(replacement.substr(0, replacement.size() - 1));
            pass = laterPass;
            ++next;
            continue;
        }
        out.append(replacement);
        return next;
    }
}

}  // namespace

std::string ShortKeys::expand(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::size_t copied = 0;
    // Every key ends in '1': find those (memchr inside find) and look at the byte before.
    for (std::size_t one = text.find('1', 1); one != std::string_view::npos;) {
        const int pass = passOf(text[one - 1]);
        if (pass == kNoKey) {
            one = text.find('1', one + 1);
            continue;
        }
        out.append(text.substr(copied, one - 1 - copied));
        copied = appendExpansion(text, one + 1, pass, out);
        one = text.find('1', copied + 1);
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace tonkerel
