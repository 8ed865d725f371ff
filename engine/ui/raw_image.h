// A texture shown through a rectangle of its UV space (0 to 1, origin bottom left), tinted by
// the colour; a plain rectangle of the colour while it has no texture. Knowing the texture's
// size in pixels lets a UV part and a mask be cut exactly. Depends on UiGraphic.
#pragma once

#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

class RawImage : public UiGraphic {
public:
    TextureId texture = 0;
    RectF uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    Vec2 textureSize{0.0f, 0.0f};

    // Shows a run-time texture (and keeps it alive); null shows none.
    void setTexture(std::shared_ptr<const Texture> shown);
    const std::shared_ptr<const Texture>& shownTexture() const { return shown_; }

    // The part of the texture in pixels (origin top left); {} for the whole texture.
    RectF sourcePixels() const;

    void draw(DrawList& list, const RectF& screenRect, float scale) const override;

private:
    std::shared_ptr<const Texture> shown_;
};

}  // namespace engine
