// Picture bytes to pixels and back: decodes any format SDL2_image reads (PNG, JPEG, BMP, ...)
// and encodes PNG, all in memory. Needs no window and no SDL_Init. Depends on SDL2, SDL2_image
// and the engine log.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/platform/image.h"

namespace engine {

class ImageCodec {
  public:
    // Nothing, with a log line, for bytes that are not a picture SDL2_image can read.
    static std::optional<Image> decode(const std::vector<std::uint8_t>& bytes);
    // Outside pictures: only PNG or JPEG whose header gives at most `maxPixels` pixels (so a
    // small file cannot unpack into gigabytes); nothing, with a log line, otherwise.
    static std::optional<Image> decode(const std::vector<std::uint8_t>& bytes,
                                       std::int64_t maxPixels);
    // The size a PNG or JPEG header gives; nothing for anything else or a cut header.
    static std::optional<ImageSize> measure(const std::vector<std::uint8_t>& bytes);
    // Nothing, with a log line, for an image whose pixel count does not match its size.
    static std::optional<std::vector<std::uint8_t>> encodePng(const Image& image);
};

}  // namespace engine
