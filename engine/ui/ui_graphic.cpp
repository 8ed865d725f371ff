#include "engine/ui/ui_graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* UiGraphic::rectTransform() const {
    return RectTransform::of(gameObject());
}

void UiGraphic::drawClipped(DrawList& list, const RectF& screenRect, float scale,
                            const ClipRect& clip) {
    clip_ = clip;
    draw(list, screenRect, scale);
    clip_ = ClipRect();
}

}  // namespace engine
