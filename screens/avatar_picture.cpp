#include "screens/avatar_picture.h"

#include <cmath>

#include "engine/core/random.h"

namespace tonkerel {
namespace {

// Hue, saturation and value in [0, 1] to an opaque colour.
engine::Color fromHsv(float hue, float saturation, float value) {
    const float h = (hue - std::floor(hue)) * 6.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    const float m = value - c;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    switch (static_cast<int>(h) % 6) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1.0f};
}

float between(engine::Random& random, float low, float high) {
    return low + (high - low) * random.value();
}

}  // namespace

std::uint64_t AvatarPicture::seedOf(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

AvatarPicture AvatarPicture::drawnFrom(std::string_view key) {
    engine::Random random(seedOf(key));
    AvatarPicture picture;
    const float hue = random.value();
    // Neighbouring hues top to bottom, and a warm or cool accent across the wheel from them.
    picture.top = fromHsv(hue, between(random, 0.45f, 0.65f), between(random, 0.78f, 0.92f));
    picture.bottom = fromHsv(hue + between(random, 0.05f, 0.12f), between(random, 0.6f, 0.8f),
                             between(random, 0.28f, 0.42f));
    picture.accent = fromHsv(hue + 0.5f, 0.55f, 1.0f);

    const int firstLit = random.range(0, kWhiteKeys);
    picture.litKeys = static_cast<std::uint8_t>(1u << firstLit);
    if (random.value() < 0.5f) {
        const int secondLit = (firstLit + random.range(2, kWhiteKeys - 1)) % kWhiteKeys;
        picture.litKeys |= static_cast<std::uint8_t>(1u << secondLit);
    }

    picture.noteCount = random.value() < 0.55f ? 1 : 2;
    for (int i = 0; i < picture.noteCount; ++i) {
        Note& note = picture.notes[static_cast<std::size_t>(i)];
        // One note sits left of the middle, the other right, so two never overlap.
        const float left = picture.noteCount == 1 ? 0.3f : (i == 0 ? 0.18f : 0.56f);
        note.at = {left + between(random, 0.0f, picture.noteCount == 1 ? 0.4f : 0.26f),
                   between(random, 0.66f, 0.78f)};
        note.size = between(random, 0.26f, 0.36f);
        note.beamed = random.value() < 0.5f;
    }
    return picture;
}

}  // namespace tonkerel
