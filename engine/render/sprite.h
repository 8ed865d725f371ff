// A part of a run-time texture to show, with its pivot (0 to 1 of the part, from the bottom
// left). Holding it keeps the texture alive. Depends on Texture.
#pragma once

#include <memory>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<const Texture> texture;
    // In texture pixels, origin top left.
    RectF rect;
    Vec2 pivot{0.5f, 0.5f};

    // The whole texture, pivot in the middle.
    static Sprite whole(std::shared_ptr<const Texture> texture) {
        const RectF all{0.0f, 0.0f, texture ? texture->size().x : 0.0f,
                        texture ? texture->size().y : 0.0f};
        return {std::move(texture), all, {0.5f, 0.5f}};
    }
};

}  // namespace engine
