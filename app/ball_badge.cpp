#include "app/ball_badge.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "screens/ball_shop_controller.h"
#include "screens/ball_skin_painter.h"

namespace tonkerel {

BallBadge& BallBadge::build(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                            engine::Vec2 at, float diameter) {
    // The halo reaches a little past the ball, so it reads on any background.
    const float halo = diameter * 1.22f;
    engine::GameObject& object = engine::UiBuilder::place(parent, name, anchor, at, {halo, halo});
    engine::UiImage& glow = engine::UiBuilder::gradient(object, engine::rgb(255, 255, 255, 0.16f),
                                                        engine::rgb(255, 255, 255, 0.04f), halo);
    glow.outlineColor = engine::rgb(112, 244, 255, 0.45f);
    glow.outlineThickness = 2.0f;
    glow.raycastTarget = false;
    BallBadge& badge = *object.addComponent<BallBadge>();
    badge.ball_ =
        &engine::UiBuilder::place(object, "Ball", {0.5f, 0.5f}, {0.0f, 0.0f}, {diameter, diameter});
    badge.show(badge.shown_);
    return badge;
}

void BallBadge::follow(BallShopController& shop) {
    show(shop.skinOf(shop.selectedBall()));
    engine::Handle<BallBadge> self(this);
    BallShopController* source = &shop;
    // The shop calls its listeners itself, so it is alive whenever this runs.
    shop.onBallSelected.addListener([self, source](int ballId) {
        if (self) self->show(source->skinOf(ballId));
    });
}

void BallBadge::show(const BallSkin& skin) {
    shown_ = skin;
    if (ball_) BallSkinPainter::paintUi(*ball_, skin);
}

}  // namespace tonkerel
