#include "framework/ui_factory.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/web_request.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/alpha_loading_canvas.h"
#include "framework/network_picture.h"

namespace tonkerel {

namespace {
constexpr engine::Vec3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kUnitScale{1.0f, 1.0f, 1.0f};
}  // namespace

engine::GameObject& UIFactory::InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent) {
    return PlaceUnder(uiTemplate, kOrigin, kUnitScale, &parent, true);
}

engine::GameObject& UIFactory::InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent,
                                                const engine::Vec3& position) {
    return PlaceUnder(uiTemplate, position, kUnitScale, &parent, true);
}

engine::GameObject& UIFactory::InstantiateUnder(const UITemplate& uiTemplate,
                                                engine::GameObject& parent,
                                                const engine::Vec3& position,
                                                const engine::Vec3& scale) {
    return PlaceUnder(uiTemplate, position, scale, &parent, true);
}

engine::GameObject& UIFactory::PlaceUnder(const UITemplate& uiTemplate,
                                          const engine::Vec3& position, const engine::Vec3& scale,
                                          engine::GameObject* parent, bool keepWorld) {
    engine::Scene& scene = parent ? parent->scene() : engine::Engine::current().scene();
    engine::GameObject& instance = uiTemplate(scene);
    instance.transform().setLocalPosition(kOrigin);
    instance.setParent(parent, keepWorld);
    instance.transform().setLocalScale(scale);
    if (engine::RectTransform* rect = engine::RectTransform::of(instance)) {
        rect->setAnchoredPosition3D(position);
        if (rect->stretchesOverParent()) rect->sizeDelta = {0.0f, 0.0f};
    } else {
        instance.transform().setLocalPosition(position);
    }
    return instance;
}

engine::Routine UIFactory::ImageLoad(engine::RawImage& rawImage, std::string url,
                                     std::function<void()> onSuccess,
                                     std::function<void()> onFailure, bool showOverlay) {
    engine::Handle<engine::RawImage> image(&rawImage);
    engine::Handle<AlphaLoadingCanvas> overlay;
    if (showOverlay) {
        overlay = AlphaLoadingCanvas::Instance();
        if (overlay) overlay->StartLoading();
    }
    std::shared_ptr<engine::WebRequest> request = NetworkPicture::request(url);
    co_await engine::waitFor(request);
    if (overlay) overlay->EndLoading();
    std::shared_ptr<const engine::Texture> texture = NetworkPicture::textureOf(*request);
    if (!image) co_return;
    if (!texture) {
        if (onFailure) onFailure();
        co_return;
    }
    if (engine::RectTransform* rect = engine::RectTransform::of(image->gameObject())) {
        const engine::Vec2 size = rect->size();
        rect->setSize({size.x, texture->size().y * (size.x / texture->size().x)});
    }
    image->setTexture(std::move(texture));
    if (onSuccess) onSuccess();
}

}  // namespace tonkerel
