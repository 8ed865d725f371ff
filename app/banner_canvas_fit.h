// The house banner's canvas scales by the game canvas's own rule (width on a phone, height on
// anything wider than 16:9), so the strip keeps to the room the menu leaves it at every window
// shape. The ads library makes that canvas on the banner's first load and again after a reload,
// so this looks for it once a frame (a pointer compare) and fits each new one.
// Depends on HouseAds and CanvasScaleFitter.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class AdsManager;

class BannerCanvasFit : public engine::Component {
public:
    AdsManager* ads = nullptr;

protected:
    void lateUpdate() override;

private:
    engine::Handle<engine::GameObject> fitted_;
};

}  // namespace tonkerel
