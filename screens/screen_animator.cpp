#include "screens/screen_animator.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "framework/motion.h"

namespace tonkerel {

engine::GameObject& ScreenAnimator::moving() const {
    return content ? *content : gameObject();
}

void ScreenAnimator::setScale(float scale) const {
    moving().transform().setLocalScale({scale, scale, 1.0f});
}

bool ScreenAnimator::getBool(std::string_view name) const {
    return name == parameterName && open_;
}

void ScreenAnimator::setBool(std::string_view name, bool value) {
    if (name != parameterName) {
        engine::Log::warning("Screen animator on '" + gameObject().name() + "' has no parameter '" +
                             std::string(name) + "'; ignored");
        return;
    }
    open_ = value;
    engine::TweenManager& tweens = engine().tweens();
    tweens.stopAll(this);
    const float from = moving().transform().localScale().x;
    if (value) {
        setScale(Motion::startOf(kSmallScale, 1.0f));
        Motion::move<float>(tweens, this, kSmallScale, 1.0f, kOpenSeconds)
            .ease(engine::Ease::OutCubic)
            .onUpdate([this](float scale) { setScale(scale); });
        return;
    }
    // With reduced motion it stays at its size until it hides.
    Motion::move<float>(tweens, this, from, Motion::startOf(kSmallScale, from), kCloseSeconds)
        .ease(engine::Ease::InQuad)
        .onUpdate([this](float scale) { setScale(scale); })
        .onComplete([this] {
            gameObject().setActive(false);
            setScale(1.0f);
        });
}

void ScreenAnimator::onDestroy() {
    engine().tweens().stopAll(this);
}

}  // namespace tonkerel
