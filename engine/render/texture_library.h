// The pictures the game made at run time, as pixels under ids of their own, so code with no
// window (the file store, a network picture) can make a texture: a renderer that is given the
// library uploads a picture the first time a frame draws it. Ids start high, apart from the
// renderer's own textures. Depends on Image, Texture and the log.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/image.h"
#include "engine/render/texture.h"

namespace engine {

class TextureLibrary {
public:
    static constexpr TextureId kFirstId = 0x40000000u;

    TextureLibrary();
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // Null, with a log line, for an image whose pixels do not match its size.
    std::shared_ptr<const Texture> add(Image image);
    // The pixels of a live texture, or null.
    const Image* find(TextureId id) const;
    static bool owns(TextureId id) { return id >= kFirstId; }
    // Changes whenever a texture comes or goes, so a renderer knows when to look again.
    std::uint64_t revision() const;
    int count() const;

private:
    std::shared_ptr<TextureShelf> shelf_;
};

}  // namespace engine
