// Pictures from addresses the network gave (promotion pictures, popup pictures): the transfer
// itself stops at kMaxBytes, and only a PNG or JPEG of at most kMaxPixels pixels, as its
// header says before anything is unpacked, becomes a texture. Depends on the engine's web
// client, image codec and texture library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture;
class WebRequest;
}  // namespace engine

namespace tonkerel {

class NetworkPicture {
public:
    static constexpr std::size_t kMaxBytes = 4u * 1024u * 1024u;
    static constexpr std::int64_t kMaxPixels = 2048 * 2048;

    // A GET whose answer is cut off past kMaxBytes.
    static std::shared_ptr<engine::WebRequest> request(const std::string& url);
    // The finished request's picture as a texture; null, logged, when the request failed or
    // its bytes are no picture or too big a one.
    static std::shared_ptr<const engine::Texture> textureOf(const engine::WebRequest& request);
};

}  // namespace tonkerel
