// How the game screen looks: the colours and shapes of boxes, lanes, lines, backgrounds and
// effects, drawn in code from the game's palette. The layout (PlayField) builds the objects;
// these put sprites on them.
#pragma once

namespace engine {
class GameObject;
}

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
};

}  // namespace tonkerel
