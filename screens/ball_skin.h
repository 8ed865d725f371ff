// A ball's look, drawn in code: one of ten patterns in one of ten colours, on a glossy body with
// a highlight and a rim. Ball i wears pattern i mod 10 and colour i mod 10 of the palette it is
// given. The look is a list of plain shapes (discs and pills with a vertical gradient, rings,
// glyphs) placed in shares of the ball's diameter, so the shop's UI, the menu's badge and a
// world sprite all draw the same ball at any size (BallSkinPainter turns them into objects).
// Only the shadow reaches past the ball's circle: the engine cannot cut a shape to a circle, so
// the pattern is laid out to stay inside it.
// Depends on the engine's colour and vector types and its rgb() helper.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_builder.h"

namespace tonkerel {

struct BallSkin {
    static constexpr int kSkinCount = 10;

    enum class Pattern : std::uint8_t {
        Plain,
        Band,
        Rings,
        Dots,
        Star,
        Note,
        Moon,
        Stripes,
        Sparkles,
        Heart,
    };

    // The shop's palette: bright enough to read on the night-blue menus, apart from each other.
    static constexpr std::array<engine::Color, kSkinCount> kColors{{
        engine::rgb(90, 220, 255),   // sky
        engine::rgb(255, 94, 98),    // coral
        engine::rgb(120, 224, 92),   // lime
        engine::rgb(255, 200, 60),   // gold
        engine::rgb(170, 110, 255),  // violet
        engine::rgb(255, 120, 200),  // pink
        engine::rgb(255, 146, 52),   // orange
        engine::rgb(40, 200, 170),   // teal
        engine::rgb(80, 126, 255),   // royal
        engine::rgb(200, 210, 225),  // silver
    }};

    // One shape of the drawing. Centre and size are shares of the diameter from the ball's
    // centre, y up; a disc is as round as its smaller side allows (a circle or a pill).
    struct Layer {
        enum class Shape : std::uint8_t { Disc, Ring, Glyph };
        const char* name = "";
        Shape shape = Shape::Disc;
        engine::Vec2 centre{0.0f, 0.0f};
        engine::Vec2 size{1.0f, 1.0f};
        engine::Color top{1.0f, 1.0f, 1.0f, 1.0f};
        engine::Color bottom{1.0f, 1.0f, 1.0f, 1.0f};  // a glyph is drawn in `top`
        float thickness = 0.0f;                        // a ring's, share of the diameter
        const char* glyph = nullptr;                   // UTF-8, for a glyph
    };

    Pattern pattern = Pattern::Plain;
    engine::Color color = kColors[0];

    // Which of the ten patterns and colours ball `ballId` wears; any id maps to one.
    static int skinIndex(int ballId);
    static BallSkin forBall(int ballId,
                            const std::array<engine::Color, kSkinCount>& colors = kColors);

    // Back to front: the shadow, the body, the pattern, the highlight and the rim.
    std::vector<Layer> layers() const;

    friend bool operator==(const BallSkin&, const BallSkin&) = default;
};

}  // namespace tonkerel
