// A picture the game made at run time (a download, a capture), held in the engine's texture
// library for as long as anyone holds this handle: the last handle to go takes the picture out
// of the library, and the renderer drops its copy at the next frame. Safe to outlive the
// engine (it then releases nothing). Depends on the draw list's TextureId and math types.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

struct TextureShelf;

class Texture {
public:
    Texture(std::weak_ptr<TextureShelf> shelf, TextureId id, int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    TextureId id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

private:
    std::weak_ptr<TextureShelf> shelf_;
    TextureId id_;
    int width_;
    int height_;
};

}  // namespace engine
