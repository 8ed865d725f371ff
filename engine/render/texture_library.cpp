#include "engine/render/texture_library.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/texture_shelf.h"

namespace engine {

TextureLibrary::TextureLibrary() : shelf_(std::make_shared<TextureShelf>()) {
    shelf_->nextId = kFirstId;
}

TextureLibrary::~TextureLibrary() = default;

std::shared_ptr<const Texture> TextureLibrary::add(Image image) {
    const bool consistent = image.width > 0 && image.height > 0 &&
                            image.rgba.size() == static_cast<std::size_t>(image.width) *
                                                     static_cast<std::size_t>(image.height) * 4;
    if (!consistent) {
        Log::error("A " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                   " picture holding " + std::to_string(image.rgba.size()) +
                   " bytes cannot be a texture");
        return nullptr;
    }
    const TextureId id = shelf_->nextId++;
    const int width = image.width;
    const int height = image.height;
    shelf_->images.emplace(id, std::move(image));
    ++shelf_->revision;
    return std::make_shared<const Texture>(shelf_, id, width, height);
}

const Image* TextureLibrary::find(TextureId id) const {
    const auto found = shelf_->images.find(id);
    return found == shelf_->images.end() ? nullptr : &found->second;
}

std::uint64_t TextureLibrary::revision() const {
    return shelf_->revision;
}

int TextureLibrary::count() const {
    return static_cast<int>(shelf_->images.size());
}

}  // namespace engine
