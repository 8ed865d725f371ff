#include "framework/popup_window/image_message_popup_window.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/web_request.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "framework/network_picture.h"
#include "framework/popup_window/common_popup_window.h"
#include "framework/popup_window/popup_window_layout.h"

namespace Dorvane::GameComponent::Common::UI::PopupWindow {
namespace {

constexpr float kPanelHeight = 760.0f;
constexpr float kMessageBottom = 500.0f;
constexpr float kPictureTop = -272.0f;
constexpr engine::Vec2 kPictureSize{480.0f, 270.0f};

}  // namespace

PopupWindowTemplate ImageMessagePopupWindow::Template(const PopupLook& look) {
    return {
        "ImageMessagePopupWindow", [look](engine::Scene& scene) -> BasePopupWindow& {
            PopupWindowFrame frame = PopupWindowLayout::frame(
                scene, "ImageMessagePopupWindow", kMaskName, kPanelHeight, kMessageBottom, look);
            auto* window = &PopupWindowLayout::attach<ImageMessagePopupWindow>(frame);
            window->messageText = frame.message;
            window->emptyColor = look.quiet;

            // Hangs from its top edge, so a taller picture grows downwards.
            engine::GameObject& picture = engine::UiBuilder::place(
                *frame.panel, "Picture", {0.5f, 1.0f}, {0.0f, kPictureTop}, kPictureSize);
            engine::RectTransform::of(picture)->pivot = {0.5f, 1.0f};
            window->rawImage = picture.addComponent<engine::RawImage>();
            window->rawImage->color = look.quiet;
            window->rawImage->raycastTarget = false;

            engine::GameObject& badge = engine::UiBuilder::place(picture, "NewIcon", {0.0f, 1.0f},
                                                                 {44.0f, -22.0f}, {88.0f, 40.0f});
            engine::UiImage* pill = badge.addComponent<engine::UiImage>();
            pill->color = look.badge;
            pill->cornerRadius = 20.0f;
            pill->raycastTarget = false;
            engine::UiBuilder::text(badge, "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {88.0f, 40.0f},
                                    24.0f, look.badgeText, "NEW");
            window->newIcon = &badge;

            window->okButton =
                &PopupWindowLayout::okRow(*frame.panel, kOkName, CommonPopupWindow::OK_TEXT, look);
            window->xCloseButton = &PopupWindowLayout::closeMark(*frame.panel, kCloseName, look);
            return *window;
        }};
}

void ImageMessagePopupWindow::Initialize() {
    for (engine::Button* button : {okButton, xCloseButton, mask})
        listenOnly(*button, [this] { OnOkClicked(); });
    BasePopupWindow::Initialize();
}

void ImageMessagePopupWindow::Show(std::string_view _title, std::string_view _msg,
                                   const std::string& _imageName, bool newTrg, bool pushBackKey) {
    titleText->setText(_title);
    messageText->setText(_msg);
    newIcon->setActive(newTrg);
    BasePopupWindow::Show(pushBackKey);
    if (_imageName.empty() || _imageName == "0") {
        rawImage->gameObject().setActive(false);
        return;
    }
    rawImage->gameObject().setActive(true);
    startRoutine(ImageLoad(_imageName));
}

engine::Routine ImageMessagePopupWindow::ImageLoad(std::string _imageUrl) {
    std::shared_ptr<engine::WebRequest> request = tonkerel::NetworkPicture::request(_imageUrl);
    co_await engine::waitFor(request);
    std::shared_ptr<const engine::Texture> texture = tonkerel::NetworkPicture::textureOf(*request);
    if (!texture) {
        engine::Log::error("can't download imageURL: " + _imageUrl);
        co_return;
    }
    showPicture(std::move(texture));
}

// The picture at the place's width, as tall as its shape makes it.
void ImageMessagePopupWindow::showPicture(std::shared_ptr<const engine::Texture> texture) {
    engine::RectTransform* rect = engine::RectTransform::of(rawImage->gameObject());
    const engine::Vec2 size = texture->size();
    rect->sizeDelta.y = size.y * (rect->sizeDelta.x / size.x);
    rawImage->color = {1.0f, 1.0f, 1.0f, 1.0f};
    rawImage->setTexture(std::move(texture));
}

void ImageMessagePopupWindow::OnOkClicked() {
    Hide(false);
    rawImage->setTexture(nullptr);
    rawImage->color = emptyColor;
    engine::RectTransform::of(rawImage->gameObject())->sizeDelta = kPictureSize;
}

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
