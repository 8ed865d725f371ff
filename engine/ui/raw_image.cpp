#include "engine/ui/raw_image.h"

namespace engine {
namespace {

bool isWholeUv(const RectF& uv) {
    return uv.x == 0.0f && uv.y == 0.0f && uv.w == 1.0f && uv.h == 1.0f;
}

}  // namespace

void RawImage::setTexture(std::shared_ptr<const Texture> shown) {
    shown_ = std::move(shown);
    texture = shown_ ? shown_->id() : 0;
    textureSize = shown_ ? shown_->size() : Vec2{0.0f, 0.0f};
}

RectF RawImage::sourcePixels() const {
    if (isWholeUv(uvRect) || textureSize.x <= 0.0f || textureSize.y <= 0.0f) return {};
    // UV runs y up from the bottom; texture pixels run y down from the top.
    return {uvRect.x * textureSize.x, (1.0f - uvRect.y - uvRect.h) * textureSize.y,
            uvRect.w * textureSize.x, uvRect.h * textureSize.y};
}

void RawImage::draw(DrawList& list, const RectF& screenRect, float /*scale*/) const {
    if (texture == 0) {
        clip().drawRect(list, screenRect, tinted(color));
        return;
    }
    clip().drawImage(list, texture, screenRect, tinted(color), sourcePixels(), textureSize);
}

}  // namespace engine
