/*
 * Lays out, draws and hit-tests a UI tree by recursion from the canvas's object. Both walks start
 * from refreshLayout() and hand each child its parent's layout and clip, so rectangles are worked
 * out afresh on each walk. Drawing goes parent first, in screen pixels; hit-testing goes the
 * opposite way, in canvas units, so that what is drawn last is hit first. drawAll() sorts a
 * scene's canvases and draws them bottom first.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
namespace {

// Equal layer and order give false both ways, which lets the stable sort keep ties in scene order.
bool drawsBefore(const Canvas* a, const Canvas* b) {
    if (a->drawLayer != b->drawLayer) return a->drawLayer < b->drawLayer;
    return a->sortOrder < b->sortOrder;
}

bool hasMask(const GameObject& object) {
    const RectMask* mask = object.getComponent<RectMask>();
    return mask && mask->isActiveAndEnabled();
}

// A child the walk goes into: active, with a rectangle, and not the root of its own canvas.
RectTransform* walkableChild(GameObject& child) {
    if (!child.isAlive() || !child.activeSelf() || child.getComponent<Canvas>()) return nullptr;
    return RectTransform::of(child);
}

}  // namespace

void Canvas::awake() {
    RectTransform::ensure(gameObject());
    refreshLayout();
}

Vec2 Canvas::screenSize() const {
    return engine().input().screenSize;
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = gameObject().getComponent<CanvasScaler>();
    return scaler ? scaler->scaleFactor(screenSize()) : 1.0f;
}

Vec2 Canvas::size() const {
    const Vec2 screen = screenSize();
    const float scale = scaleFactor();
    // A 1280 x 720 screen at scale 2 gives 640 x 360 canvas units.
    return {std::max(0.0f, screen.x / scale), std::max(0.0f, screen.y / scale)};
}

// Overwrites the root's anchors, pivot, position and size on each call, so values set elsewhere
// last only until the next draw or raycast.
RectLayout Canvas::refreshLayout() {
    RectTransform& root = RectTransform::ensure(gameObject());
    root.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    root.pivot = {0.0f, 0.0f};
    root.setAnchoredPosition({0.0f, 0.0f});
    root.sizeDelta = size();
    return root.layoutIn(RectLayout{});
}

RectF Canvas::toScreen(const RectF& canvasRect) const {
    const float scale = scaleFactor();
    const float screenHeight = screenSize().y;
    // Flips y: the rectangle's top edge becomes the screen y. At scale 2 on a 720-pixel-high
    // screen, y 10 and height 40 become y 720 - 50 * 2 = 620 and height 80.
    return {canvasRect.x * scale, screenHeight - (canvasRect.y + canvasRect.h) * scale,
            canvasRect.w * scale, canvasRect.h * scale};
}

Vec2 Canvas::screenToCanvas(Vec2 screenPoint) const {
    // Touches already have their origin at the bottom left, like the canvas.
    return screenPoint / scaleFactor();
}

void Canvas::draw(DrawList& list) {
    const RectLayout layout = refreshLayout();
    list.setLayer(drawLayer, sortOrder);
    drawNode(gameObject(), layout, ClipRect(), list, scaleFactor());
    list.setLayer(0, 0);
}

void Canvas::drawNode(GameObject& object, const RectLayout& layout, const ClipRect& clip,
                      DrawList& list, float scale) const {
    const RectF screenRect = toScreen(layout.rect);
    for (const auto& component : object.components()) {
        auto* graphic = dynamic_cast<UiGraphic*>(component.get());
        // A graphic outside the clip is skipped alone; the children are still walked, since they
        // may reach beyond this rectangle.
        if (!graphic || !graphic->isActiveAndEnabled() || !clip.overlaps(screenRect)) continue;
        graphic->drawClipped(list, screenRect, scale * layout.scale.y, clip);
    }
    // A mask cuts the children only; the object's own graphics above used the outer clip.
    // hitNode() must keep the same rule.
    const ClipRect inner = hasMask(object) ? clip.intersect(screenRect) : clip;
    for (std::size_t i = 0; i < object.children().size(); ++i) {
        GameObject& child = *object.children()[i];
        if (RectTransform* rect = walkableChild(child)) {
            drawNode(child, rect->layoutIn(layout), inner, list, scale);
        }
    }
}

UiGraphic* Canvas::raycast(Vec2 canvasPoint) {
    return hitNode(gameObject(), refreshLayout(), ClipRect(), canvasPoint);
}

// Back to front: the last child drawn is the first one asked, and children sit over parents.
UiGraphic* Canvas::hitNode(GameObject& object, const RectLayout& layout, const ClipRect& clip,
                           Vec2 point) const {
    // Here the mask is intersected in canvas units, matching the point. A point outside it rules
    // out the whole subtree, but not this object itself.
    const ClipRect inner = hasMask(object) ? clip.intersect(layout.rect) : clip;
    if (inner.contains(point)) {
        const auto& children = object.children();
        for (std::size_t i = children.size(); i-- > 0;) {
            GameObject& child = *children[i];
            RectTransform* rect = walkableChild(child);
            if (!rect) continue;
            if (UiGraphic* hit = hitNode(child, rect->layoutIn(layout), inner, point)) return hit;
        }
    }
    // Reached only when no child was hit, so a child sticking out of its parent can still be
    // found.
    if (!clip.contains(point) || !ClipRect::pointInRect(layout.rect, point)) return nullptr;
    const auto& components = object.components();
    // Later components draw over earlier ones, so they are asked first.
    for (std::size_t i = components.size(); i-- > 0;) {
        auto* graphic = dynamic_cast<UiGraphic*>(components[i].get());
        if (graphic && graphic->raycastTarget && graphic->isActiveAndEnabled()) return graphic;
    }
    return nullptr;
}

void Canvas::collectInOrder(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    scene.forEachActive<Canvas>([&out](Canvas& canvas) { out.push_back(&canvas); });
    // Insertion sort: stable, in place and never allocating, for the handful of canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* moving = out[i];
        std::size_t j = i;
        // An equal canvas stops the shift: layers 100, 50, 100 become 50, 100, 100 with the two
        // 100s in their first order.
        for (; j > 0 && drawsBefore(moving, out[j - 1]); --j)
            out[j] = out[j - 1];
        out[j] = moving;
    }
}

void Canvas::drawAll(const Scene& scene, DrawList& list) {
    static std::vector<Canvas*> canvases;  // main thread only; kept for its capacity
    collectInOrder(scene, canvases);
    for (Canvas* canvas : canvases)
        canvas->draw(list);
    // Drops the pointers so that none is held after the canvases are gone.
    canvases.clear();
}

}  // namespace engine
