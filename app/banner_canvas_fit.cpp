#include "app/banner_canvas_fit.h"

#include "engagement/ads_manager.h"
#include "engagement/house_ads.h"
#include "engagement/house_banner_strip.h"
#include "engine/core/game_object.h"
#include "screens/canvas_scale_fitter.h"

namespace tonkerel {

void BannerCanvasFit::lateUpdate() {
    const HouseBannerStrip* banner = ads ? HouseAds::banner(*ads) : nullptr;
    engine::GameObject* strip = banner ? banner->strip() : nullptr;
    engine::GameObject* canvas = strip ? strip->parent() : nullptr;
    if (!canvas || canvas == fitted_.get()) return;
    if (!canvas->getComponent<CanvasScaleFitter>()) canvas->addComponent<CanvasScaleFitter>();
    fitted_ = canvas;
}

}  // namespace tonkerel
