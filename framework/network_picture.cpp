#include "framework/network_picture.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/web_client.h"
#include "engine/platform/web_request.h"
#include "engine/render/texture_library.h"

namespace tonkerel {

std::shared_ptr<engine::WebRequest> NetworkPicture::request(const std::string& url) {
    engine::WebClient& web = engine::Engine::current().web();
    // The cap applies to requests started while it is set; everyone else keeps the usual one.
    const std::size_t usual = web.maxBodyBytes();
    web.setMaxBodyBytes(std::min(usual, kMaxBytes));
    std::shared_ptr<engine::WebRequest> started = web.get(url);
    web.setMaxBodyBytes(usual);
    return started;
}

std::shared_ptr<const engine::Texture> NetworkPicture::textureOf(
    const engine::WebRequest& request) {
    if (request.hasError()) {
        engine::Log::error(request.error());
        return nullptr;
    }
    std::optional<engine::Image> image = engine::ImageCodec::decode(request.bytes(), kMaxPixels);
    if (!image) {
        engine::Log::error("Downloaded picture could not be decoded: " + request.url());
        return nullptr;
    }
    return engine::Engine::current().textures().add(std::move(*image));
}

}  // namespace tonkerel
