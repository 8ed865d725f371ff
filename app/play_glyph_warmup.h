// The play's texts rasterised into the glyph atlas before the play runs, so no frame of a play
// makes a glyph: the score's digits over its jump, the stars over their pop, the round
// messages, the count-down and the boxes' "+N" labels, each at the sizes this screen draws them. Warmed while no play
// runs, again whenever the screen's scale or a text's size has changed since.
// Depends on the play field, the canvas and the glyph atlas.
#pragma once

#include <array>

#include "engine/core/component.h"

namespace engine {
class GlyphAtlas;
class Text;
}  // namespace engine

namespace tonkerel {

struct PlayField;

class PlayGlyphWarmup : public engine::Component {
public:
    void setup(engine::GlyphAtlas* atlas, const PlayField* field) {
        atlas_ = atlas;
        field_ = field;
    }
    // Warms every text of the play at the sizes it is drawn at now.
    void warm();

protected:
    void update() override;

private:
    // What the warmed sizes follow: the canvas scale, the texts' own sizes and the "+N"
    // labels' size in pixels (0 until the pool has one).
    using Sizes = std::array<float, 6>;
    Sizes sizesNow() const;
    void warmText(const engine::Text* text, const char* characters, float fromScale,
                  float toScale, float canvasScale);

    engine::GlyphAtlas* atlas_ = nullptr;
    const PlayField* field_ = nullptr;
    Sizes warmed_{};
};

}  // namespace tonkerel
