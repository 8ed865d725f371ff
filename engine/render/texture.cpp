#include "engine/render/texture.h"

#include "engine/render/texture_shelf.h"

namespace engine {

Texture::Texture(std::weak_ptr<TextureShelf> shelf, TextureId id, int width, int height)
    : shelf_(std::move(shelf)), id_(id), width_(width), height_(height) {}

Texture::~Texture() {
    if (const std::shared_ptr<TextureShelf> shelf = shelf_.lock()) shelf->remove(id_);
}

}  // namespace engine
