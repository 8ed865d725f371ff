// A song's avatar as it is drawn in code: a two-colour gradient tile with a short run of piano
// keys along its bottom, one or two of them lit, and one or two notes floating above. Every
// choice is drawn from a seeded source keyed by a text (a song id or part of one), so a text
// always gives the same picture on every machine and neighbouring songs look different.
// Positions and sizes are shares of the tile's side. Depends on the engine's math types.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace tonkerel {

struct AvatarPicture {
    static constexpr int kWhiteKeys = 5;
    static constexpr int kMaxNotes = 2;

    struct Note {
        engine::Vec2 at{0.5f, 0.7f};  // centre, as shares of the tile
        float size = 0.3f;            // share of the tile's side
        bool beamed = false;          // two joined eighths instead of one
        friend bool operator==(const Note&, const Note&) = default;
    };

    engine::Color top{0.3f, 0.4f, 0.8f, 1.0f};
    engine::Color bottom{0.1f, 0.12f, 0.3f, 1.0f};
    // The lit keys and the notes.
    engine::Color accent{1.0f, 0.85f, 0.35f, 1.0f};
    // Bit i set: white key i (from the left) is lit.
    std::uint8_t litKeys = 1;
    int noteCount = 1;
    std::array<Note, kMaxNotes> notes{};

    static AvatarPicture drawnFrom(std::string_view key);
    // FNV-1a, the seed drawnFrom starts from.
    static std::uint64_t seedOf(std::string_view key);

    bool isLit(int whiteKey) const { return (litKeys >> whiteKey) & 1u; }
    friend bool operator==(const AvatarPicture&, const AvatarPicture&) = default;
};

}  // namespace tonkerel
