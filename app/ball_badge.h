// A small round badge that shows the player's ball, for the main menu and beside the start
// control: the ball in its skin on a faint halo. Following a shop, it shows the stored choice at
// once and every new one as the player makes it. It is only a picture and never takes a touch,
// so a control under it (or a Button added to it) still works. Depends on the engine's UI,
// BallSkinPainter and BallShopController.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "screens/ball_skin.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace tonkerel {

class BallShopController;

class BallBadge : public engine::Component {
public:
    // Under `parent`, its centre `at` canvas units from `anchor`, the ball `diameter` across.
    static BallBadge& build(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                            engine::Vec2 at, float diameter);

    // Shows the shop's stored choice now and each ball the player switches to from now on.
    void follow(BallShopController& shop);
    void show(const BallSkin& skin);
    const BallSkin& shown() const { return shown_; }

private:
    engine::GameObject* ball_ = nullptr;
    BallSkin shown_;
};

}  // namespace tonkerel
