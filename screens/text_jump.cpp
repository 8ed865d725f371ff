#include "screens/text_jump.h"

#include "engine/core/engine.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"
#include "framework/motion.h"

namespace tonkerel {

void TextJump::play() {
    if (!text_) return;
    if (baseFontSize_ == 0.0f) baseFontSize_ = text_->fontSize;
    engine::Text* text = text_;
    const float base = baseFontSize_;
    engine::TweenManager& tweens = engine().tweens();
    tweens.stopAll(text);
    Motion::move<float>(tweens, text, base * kGrowth, base, kSeconds).ease(engine::Ease::OutQuad).onUpdate([text](float size) {
        text->fontSize = size;
    });
}

}  // namespace tonkerel
