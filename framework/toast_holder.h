// Marks the screen area toasts are shown in: the manager puts each toast under the holder that
// started last, so a screen that brings its own holder takes the toasts over. build() makes the
// game's own: a canvas of its own above the game's screens and banner, below the full-screen
// ads, with a holder of the layout's reference size standing on the bottom edge, so a toast
// always starts the same height above the bottom whatever the screen's shape.
// Depends on the engine's scene and UI canvas.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Scene;
}

namespace tonkerel {

class ToastHolder : public engine::Component {
public:
    // Above the banner (900), below the ad panel (1000).
    static constexpr int kSortOrder = 950;

    // The holder that started last and still lives, or null.
    static ToastHolder* current() { return current_.get(); }

    // A canvas "ToastCanvas" with a holder "ToastHolder" on it.
    static ToastHolder& build(engine::Scene& scene, int sortOrder = kSortOrder);

protected:
    void start() override;

private:
    static engine::Handle<ToastHolder> current_;
};

}  // namespace tonkerel
