// The short-key form of level files: fourteen two-character keys ("a1" ... "p1") that stand for
// the long keys, turned back into long keys by plain text replacement before a level is
// parsed. Used by the level reader and the level tool's checker, so both see the same text.
// Depends on nothing but the standard library.
#pragma once

#include <string>
#include <string_view>

namespace tonkerel {

class ShortKeys {
public:
    // Fourteen replace-all passes in table order, each over the previous pass's output. The
    // text is not protected: a song name holding "o1" changes too, and a later pass can match
    // what an earlier one wrote ("d11" -> "max_length1" -> "max_lengtnote_id"). Long-key text
    // comes back unchanged, since no long key contains a short key.
    static std::string expand(std::string_view text);
};

}  // namespace tonkerel
