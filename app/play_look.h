// How the game screen looks: the colours and shapes of boxes, lanes, lines, backgrounds and
// effects, drawn in code from the game's palette. The layout (PlayField) builds the objects;
// these put sprites on them.
#pragma once

#include "app/play_palette.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tonkerel {

struct PlayLook {
    // Draw layers, back to front.
    static constexpr int kBackgroundLayer = -100;
    static constexpr int kLaneLayer = -90;
    static constexpr int kBoxLayer = 0;
    static constexpr int kEffectLayer = 20;
    static constexpr int kLabelLayer = 30;

    static void background(engine::GameObject& object, int starLevel);
    static void laneLines(engine::GameObject& lanes);
    static void bottomLine(engine::GameObject& line);
    static void shortBox(engine::GameObject& box);
    static void longBox(engine::GameObject& box);
    static void bonusBox(engine::GameObject& box);
    static void failBox(engine::GameObject& box);
    static void dot(engine::GameObject& dot);
    static void touchEffect(engine::GameObject& effect);
    static void scoreLabel(engine::GameObject& label);

    // The look objects are built with from now on; a scene resets it as it starts.
    static void setStyle(const PlayStyle& style) { style_ = style; }
    static const PlayStyle& style() { return style_; }
    // Paints and animates everything of the play field built so far (boxes, their dots, touch
    // effects, backgrounds) in the current style: a change in the settings shows at once.
    static void restyle(engine::Scene& scene);

private:
    static void paintBox(engine::GameObject& box);
    static PlayStyle style_;
};

}  // namespace tonkerel
