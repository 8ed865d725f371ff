// A message with a picture from the network under it, and an optional "NEW" badge: OK, the
// close mark and a tap beside the panel all close it and let the picture go. The picture keeps
// its shape at the panel's width; one that cannot be fetched or read is logged and the window
// stays up without it. An image name of "" or "0" shows no picture and fetches nothing.
// Depends on BasePopupWindow, PopupWindowLayout and NetworkPicture (its byte and size caps).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/routine/routine.h"
#include "framework/popup_window/base_popup_window.h"
#include "framework/popup_window/popup_look.h"
#include "framework/popup_window/popup_window_template.h"

namespace engine {
class Button;
class GameObject;
class RawImage;
class Texture;
}  // namespace engine

namespace Dorvane::GameComponent::Common::UI::PopupWindow {

class ImageMessagePopupWindow : public BasePopupWindow {
public:
    static constexpr const char* kOkName = "ButtonImageMessageOk";
    static constexpr const char* kCloseName = "ButtonImageMessageClose";
    static constexpr const char* kMaskName = "ImageMessageMask";

    static PopupWindowTemplate Template(const PopupLook& look);

    engine::Button* okButton = nullptr;
    engine::Button* xCloseButton = nullptr;
    engine::Button* mask = nullptr;
    engine::RawImage* rawImage = nullptr;
    engine::GameObject* newIcon = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* messageText = nullptr;
    // What the picture's place shows while it has no picture.
    engine::Color emptyColor{1.0f, 1.0f, 1.0f, 0.1f};

    const engine::Text* titleLabel() const override { return titleText; }

    void Initialize() override;
    using BasePopupWindow::Show;
    // `_imageName` is the picture's full address.
    void Show(std::string_view _title, std::string_view _msg, const std::string& _imageName,
              bool newTrg, bool pushBackKey = true);
    engine::Routine ImageLoad(std::string _imageUrl);

    void OnOkClicked();

private:
    void showPicture(std::shared_ptr<const engine::Texture> texture);
};

}  // namespace Dorvane::GameComponent::Common::UI::PopupWindow
