// The score's little jump: the number grows by a fifth and settles back, every time it counts.
// It sizes the text's font rather than its object, so the layout around it never moves.
// Depends on the engine's tweens.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace tonkerel {

class TextJump : public engine::Component {
public:
    static constexpr float kGrowth = 1.18f;
    static constexpr float kSeconds = 0.18f;

    void setText(engine::Text* text) { text_ = text; }
    // Starts the jump over; one already running restarts from the top.
    void play();

private:
    engine::Text* text_ = nullptr;
    float baseFontSize_ = 0.0f;
};

}  // namespace tonkerel
