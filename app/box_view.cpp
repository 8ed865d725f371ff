#include "app/box_view.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/box.h"

namespace tonkerel {

void BoxView::awake() {
    box_ = gameObject().getComponent<Box>();
    if (engine::GameObject* body = gameObject().findChild("Body")) body_ = body->getComponent<engine::SpriteRenderer>();
    if (engine::GameObject* body = gameObject().findChild("LongBody"))
        longBody_ = body->getComponent<engine::SpriteRenderer>();
}

void BoxView::mark(engine::SpriteRenderer* sprite, engine::Color (&kept)[2], bool missed) {
    if (!sprite) return;
    if (missed) {
        kept[0] = sprite->color;
        kept[1] = sprite->color2;
    }
    sprite->color = missed ? kMissedColor : kept[0];
    sprite->color2 = missed ? kMissedColor : kept[1];
}

void BoxView::lateUpdate() {
    if (!box_) return;
    if (body_) body_->alpha = box_->bodyAlpha;
    if (box_->missed == shownMissed_) return;
    // The look's own colours come back with the box's next life.
    shownMissed_ = box_->missed;
    mark(body_, bodyColors_, shownMissed_);
    mark(longBody_, longColors_, shownMissed_);
}

}  // namespace tonkerel
