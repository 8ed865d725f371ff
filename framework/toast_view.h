// One toast on screen: it starts 400 units below the middle of its holder and rises 50 units
// over 2.5 s (easing out), fading in over its first moment and out over its last half second;
// then it hides itself and goes back to the cache it came from. A toast shown again while it
// still moves starts over. Its pill is sized to the text, which wraps once it would grow wider
// than the pill may. The tweens carry the toast's object as their target, so stopping the
// object's tweens stops the toast.
// Depends on the engine's tweens and UI (Text, RectTransform), and IToastCache.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Scene;
class Text;
class TextMetrics;
class UiGraphic;
}  // namespace engine

namespace tonkerel {

class IToastCache;

class ToastView : public engine::Component {
public:
    static constexpr float kStartY = -400.0f;
    static constexpr float kRise = 50.0f;
    static constexpr float kSeconds = 2.5f;
    static constexpr float kFadeInSeconds = 0.15f;
    static constexpr float kFadeOutSeconds = 0.5f;

    // The look of the toast template, in canvas units.
    static constexpr float kFontSize = 30.0f;
    static constexpr float kPaddingX = 36.0f;
    static constexpr float kPaddingY = 18.0f;
    static constexpr float kMinWidth = 200.0f;
    static constexpr float kMaxWidth = 560.0f;

    // A new toast object under `parent`: a rounded dark pill with its shadow and a white label.
    static ToastView& build(engine::Scene& scene, engine::GameObject* parent);

    void showToast(IToastCache* cache, std::string_view text);
    // The rise is over: hide and go back to the cache.
    void OnComplete();
    // Leaves the toast without a cache to return to (the cache is going away).
    void forgetCache(const IToastCache* cache);

    const std::string& text() const { return text_; }
    // How the pill measures its text; null for the fixed estimate.
    void setTextMetrics(const engine::TextMetrics* metrics) { metrics_ = metrics; }

    // How opaque the toast is `seconds` into its rise.
    static float opacityAt(float seconds);

protected:
    void onDestroy() override;

private:
    void fitTo(engine::Text& label);
    void collectGraphics(engine::GameObject& object);
    void setOpacity(float opacity);
    void moveTo(float y);

    std::string text_;
    IToastCache* cache_ = nullptr;
    const engine::TextMetrics* metrics_ = nullptr;
    std::vector<engine::Handle<engine::UiGraphic>> graphics_;
};

}  // namespace tonkerel
