#include "app/screen_room.h"

#include <algorithm>

#include "engagement/house_ads.h"
#include "engagement/house_banner_strip.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "screens/safe_area_header.h"

namespace tonkerel {

float ScreenRoom::notchFor(bool notched, float screenHeight) {
    if (!notched) return 0.0f;
    const engine::RectF safe = SafeAreaHeader::kNotchedSafeArea;
    return std::max(0.0f, screenHeight - (safe.y + safe.h));
}

ScreenRoom::Insets ScreenRoom::insets() const {
    Insets room;
    room.top = notchFor(screenHasNotch, engine().input().screenSize.y);
    const HouseBannerStrip* banner = ads ? HouseAds::banner(*ads) : nullptr;
    engine::GameObject* strip = banner && banner->isVisible() ? banner->strip() : nullptr;
    const engine::Canvas* canvas =
        strip && strip->parent() ? strip->parent()->getComponent<engine::Canvas>() : nullptr;
    const engine::RectTransform* rect = strip ? engine::RectTransform::of(*strip) : nullptr;
    if (canvas && rect) room.bottom = canvas->toScreen(rect->rectInCanvas()).h;
    return room;
}

}  // namespace tonkerel
