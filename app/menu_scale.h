// The menus' size the player chose (the settings' "Menu size", 80 % to 150 %), on the canvas
// the menus share with the play's texts: it holds while the menus are shown and gives way to
// the game's own size in play, so the play field keeps its layout. A larger size takes only
// the room the window has: the canvas keeps at least kMinimumRoom units, or the menus would
// not fit a phone's shape. Sits on the canvas's object, beside its CanvasScaler.
// Depends on the progress hub's screen and the engine's canvas.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tonkerel {

class GameDataManager;

class MenuScale : public engine::Component {
public:
    static constexpr engine::Vec2 kMinimumRoom{640.0f, 960.0f};

    void setHub(const GameDataManager* hub) { hub_ = hub; }
    void setScale(float scale) { scale_ = scale; }
    float scale() const { return scale_; }
    // What holds now: the scale asked for, as far as the window has room for it, or 1 in play.
    float applied() const { return applied_; }
    // The most a window of `screen` pixels takes, the canvas matching by `match`.
    static float largestFor(engine::Vec2 screen, float match);

protected:
    void lateUpdate() override;

private:
    const GameDataManager* hub_ = nullptr;
    float scale_ = 1.0f;
    float applied_ = 1.0f;
};

}  // namespace tonkerel
