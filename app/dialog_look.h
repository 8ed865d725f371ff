// The pieces the play's dialogs are made of, in one look: a dim backdrop over the whole screen
// that takes every touch, a rounded card on it, big rounded buttons (the main action bright in
// the game's colour, the others quiet) and thin dividers. Used by the result dialogs, the pause
// panel, the practice summary and a song's own menu.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace tonkerel {

class DialogLook {
public:
    // Canvas units; the canvas is 640 wide on every phone.
    static constexpr engine::Vec2 kTop{0.5f, 1.0f};
    static constexpr engine::Vec2 kMiddle{0.5f, 0.5f};
    static constexpr engine::Vec2 kBottom{0.5f, 0.0f};
    static constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kGold{1.0f, 0.84f, 0.3f, 1.0f};
    static constexpr engine::Color kInk{0.05f, 0.1f, 0.16f, 1.0f};

    static engine::Color faded(engine::Color color, float alpha);
    // A hidden full-screen panel named `name` with its backdrop.
    static engine::GameObject& panel(engine::GameObject& root, const char* name);
    static engine::GameObject& card(engine::GameObject& panel, engine::Vec2 size);
    // Anchored to the bottom of `parent`, `y` up from it.
    static engine::Button& pillButton(engine::GameObject& parent, const char* name, float y,
                                      bool primary, const char* text);
    // A small quiet button whose centre sits `at` from the top of `parent`.
    static engine::Button& smallButton(engine::GameObject& parent, const char* name,
                                       engine::Vec2 at, engine::Vec2 size, const char* text);
    // A button's face bright (chosen) or quiet.
    static void highlight(engine::Button& button, bool chosen);
    // A button that cannot be pressed now fades.
    static void dim(engine::Button& button, bool dimmed);
    static void divider(engine::GameObject& parent, float y);
};

}  // namespace tonkerel
