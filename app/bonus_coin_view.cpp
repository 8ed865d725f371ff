#include "app/bonus_coin_view.h"

#include "app/play_look.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"

namespace tonkerel {

void BonusCoinView::awake() {
    coin_ = gameObject().findChild("Coin");
    if (!coin_) return;
    sprite_ = coin_->getComponent<engine::SpriteRenderer>();
    rest_ = coin_->transform().localPosition();
}

void BonusCoinView::lateUpdate() {
    if (!sprite_) return;
    const engine::Vec3 at = coin_->transform().localPosition();
    const bool away = at.x != rest_.x || at.y != rest_.y;
    sprite_->alpha = PlayLook::style().reducedMotion && away ? 0.0f : 1.0f;
}

}  // namespace tonkerel
