// Where the texture library keeps its pixels; shared with the handles so a handle that outlives
// the library finds it gone instead of dangling. Only the library and Texture use it.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/platform/image.h"
#include "engine/render/draw_list.h"

namespace engine {

struct TextureShelf {
    std::unordered_map<TextureId, Image> images;
    TextureId nextId = 0;
    std::uint64_t revision = 0;

    void remove(TextureId id) {
        if (images.erase(id) > 0) ++revision;
    }
};

}  // namespace engine
