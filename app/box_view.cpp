#include "app/box_view.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/box.h"

namespace tonkerel {

void BoxView::awake() {
    box_ = gameObject().getComponent<Box>();
    if (engine::GameObject* body = gameObject().findChild("Body")) body_ = body->getComponent<engine::SpriteRenderer>();
}

void BoxView::lateUpdate() {
    if (box_ && body_) body_->alpha = box_->bodyAlpha;
}

}  // namespace tonkerel
