// Base of everything a canvas draws: a colour, a tint that a control on top sets for its looks
// (pressed, disabled), and whether the pointer can hit it. The canvas lays the object out and
// calls draw() with the rectangle in screen pixels and the pixels per canvas unit; drawing goes
// through clip() so a masked area cuts it off. Depends on engine/core and the draw list.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/clip_rect.h"

namespace engine {

class RectTransform;

class UiGraphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplied into every colour drawn; a button sets it to show its state.
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    // Whether a pointer over it lands on it (and on the controls above it).
    bool raycastTarget = true;

    // Null when the object has no rectangle, in which case no canvas draws it.
    RectTransform* rectTransform() const;
    Color tinted(const Color& c) const {
        return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }

    // Adds its commands; `scale` is screen pixels per canvas unit at this object.
    virtual void draw(DrawList& list, const RectF& screenRect, float scale) const = 0;
    // What the canvas calls: draw() with `clip` in force.
    void drawClipped(DrawList& list, const RectF& screenRect, float scale, const ClipRect& clip);

protected:
    const ClipRect& clip() const { return clip_; }

private:
    ClipRect clip_;
};

}  // namespace engine
