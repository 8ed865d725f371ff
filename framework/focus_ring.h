// The ring that shows which control has the keyboard focus: a bright rounded line just outside
// the control's edge with a faint halo beyond it. It closes in on a control as it arrives there
// and flashes when the control is pressed from the keyboard, and otherwise stands still, so a
// still screen stays one unchanged picture. It hangs under the control it goes around as the
// control's last child, so it moves, scales and is cut by a list's mask with the control and
// draws over it; it takes no touches. Depends on the engine's UI.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class UiImage;
}  // namespace engine

namespace tonkerel {

class FocusRing : public engine::Component {
public:
    // Sizes are canvas units.
    struct Look {
        engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
        float thickness = 4.0f;
        // The gap between the control's edge and the ring.
        float outset = 5.0f;
        // The halo's width outside the ring and its opacity; 0 wide draws none.
        float halo = 7.0f;
        float haloAlpha = 0.3f;
        // Corners round a control that has no rounded corners of its own.
        float radius = 12.0f;
    };
    static constexpr float kFlashSeconds = 0.18f;
    // Arriving, it starts this far further out and closes in over kArriveSeconds.
    static constexpr float kArriveDistance = 10.0f;
    static constexpr float kArriveSeconds = 0.12f;

    // A hidden ring under `parent`.
    static FocusRing& build(engine::GameObject& parent, const Look& look);

    void setLook(const Look& look);
    const Look& look() const { return look_; }
    // Goes around `target`; null hides the ring.
    void follow(engine::GameObject* target);
    engine::GameObject* target() const { return target_.get(); }
    // Brightens for a moment.
    void flash();

protected:
    void lateUpdate() override;

private:
    void fitTo(engine::GameObject& target, float extra);
    void shine(float brightness);

    Look look_;
    engine::Handle<engine::UiImage> line_;
    engine::Handle<engine::UiImage> halo_;
    engine::Handle<engine::GameObject> target_;
    double flashUntil_ = -1.0;
    double arrivedAt_ = -1.0;
    // Whether the last frame drew it flashing or arriving, so the still look is put back once.
    bool moving_ = false;
};

}  // namespace tonkerel
