// A decoded picture: width × height pixels, four bytes each (red, green, blue, alpha), rows
// top to bottom with no padding. Plain data, so it moves freely between decoder, files and
// textures.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A picture's size as its file's header gives it, before any pixels are decoded.
struct ImageSize {
    int width = 0, height = 0;
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace engine
