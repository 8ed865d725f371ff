// The root of a UI tree, in screen space: it sizes its own rectangle to the screen divided by
// the scale factor (from a CanvasScaler on the same object, else 1), so the layout below works
// in canvas units with y up and the origin at the bottom left. It draws its tree into a draw
// list (parents before children, siblings in order, so later ones sit on top), converting to
// screen pixels with y down, and finds the top-most graphic under a point. Masks (RectMask) cut
// both. Canvases stack by draw layer, then sort order, then the order they were made; a canvas
// further down another canvas's tree stands on its own and is skipped by the outer one.
// Depends on engine/core, the draw list, RectTransform and UiGraphic.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class GameObject;
class Scene;
class UiGraphic;

class Canvas : public Component {
public:
    // The draw-list layer its commands go on: above the world's sprites unless told otherwise.
    static constexpr int kDefaultDrawLayer = 100;

    int drawLayer = kDefaultDrawLayer;
    int sortOrder = 0;

    Vec2 screenSize() const;
    float scaleFactor() const;
    // The canvas rectangle's size: the screen in canvas units.
    Vec2 size() const;

    // Places the root rectangle over the screen and returns its layout.
    RectLayout refreshLayout();
    RectF toScreen(const RectF& canvasRect) const;
    Vec2 screenToCanvas(Vec2 screenPoint) const;

    // Leaves the list on layer 0, as a cleared list is.
    void draw(DrawList& list);
    // The top-most active raycast target under a point in canvas units, or null.
    UiGraphic* raycast(Vec2 canvasPoint);

    // The scene's active canvases, bottom first; `out` keeps its capacity.
    static void collectInOrder(const Scene& scene, std::vector<Canvas*>& out);
    // Draws every active canvas of the scene, bottom first.
    static void drawAll(const Scene& scene, DrawList& list);

protected:
    void awake() override;

private:
    void drawNode(GameObject& object, const RectLayout& layout, const ClipRect& clip,
                  DrawList& list, float scale) const;
    UiGraphic* hitNode(GameObject& object, const RectLayout& layout, const ClipRect& clip,
                       Vec2 point) const;
};

}  // namespace engine
