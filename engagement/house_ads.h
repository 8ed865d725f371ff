// Puts the ads into a scene with our own house networks behind them: the shared full-screen
// HouseAdPanel, and an AdsManager holding a HouseAdService and a HouseAdsSdk that follow one
// behaviour. The behaviour can be changed later for both at once. Depends on the house ad
// classes and AdsManager.
#pragma once

#include "engagement/ads_manager.h"
#include "engagement/ads_settings.h"
#include "engagement/house_ad_behaviour.h"

namespace engine {
class Scene;
}

namespace tonkerel {

class HouseAdPanel;
class HouseAdService;
class HouseAdsSdk;
class HouseBannerStrip;

class HouseAds {
public:
    // Creates the panel ("HouseAdPanel") and the manager ("AdsManager"); the manager starts
    // (banner, loads) with the scene's next frame.
    static AdsManager* install(engine::Scene& scene, HouseAdBehaviour behaviour,
                               AdsSettings settings = {});
    // Both house networks of this manager; false when it has none.
    static bool setBehaviour(AdsManager& manager, HouseAdBehaviour behaviour);

    // The house parts of a manager, or null when it runs other networks.
    static HouseAdService* service(const AdsManager& manager);
    static HouseAdsSdk* sdk(const AdsManager& manager);
    static HouseAdPanel* panel(const AdsManager& manager);
    static HouseBannerStrip* banner(const AdsManager& manager);
};

}  // namespace tonkerel
