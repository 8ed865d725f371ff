/*
 * Sets up the house networks in a scene and finds them again behind an AdsManager. install() makes
 * the panel first because both networks are built around it; the other functions ask the manager
 * for its parts and cast them to the house types, giving null where a part is of another kind or
 * absent.
 */
#include "engagement/house_ads.h"

#include <memory>
#include <utility>

#include "engagement/house_ad_panel.h"
#include "engagement/house_ad_service.h"
#include "engagement/house_ads_sdk.h"
#include "engagement/house_banner_strip.h"
#include "engine/core/scene.h"

namespace tonkerel {

AdsManager* HouseAds::install(engine::Scene& scene, HouseAdBehaviour behaviour,
                              AdsSettings settings) {
    auto* panel = scene.createObject("HouseAdPanel").addComponent<HouseAdPanel>();
    auto* manager = scene.createObject("AdsManager").addComponent<AdsManager>();
    manager->settings = std::move(settings);
    // Both networks get the same panel, which takes one ad at a time. The manager is handed
    // ownership of the two.
    manager->setNetworks(std::make_unique<HouseAdService>(panel, behaviour),
                         std::make_unique<HouseAdsSdk>(scene, panel, behaviour));
    return manager;
}

bool HouseAds::setBehaviour(AdsManager& manager, HouseAdBehaviour behaviour) {
    HouseAdService* houseService = service(manager);
    HouseAdsSdk* houseSdk = sdk(manager);
    if (houseService) houseService->setBehaviour(behaviour);
    if (houseSdk) houseSdk->setBehaviour(behaviour);
    // True when at least one of the two networks was a house one and took the new behaviour.
    return houseService || houseSdk;
}

HouseAdService* HouseAds::service(const AdsManager& manager) {
    return dynamic_cast<HouseAdService*>(manager.engineAds());
}

HouseAdsSdk* HouseAds::sdk(const AdsManager& manager) {
    return dynamic_cast<HouseAdsSdk*>(manager.sdk());
}

HouseAdPanel* HouseAds::panel(const AdsManager& manager) {
    const HouseAdService* houseService = service(manager);
    // Looked up through the service alone, so the result is null without a house service even when
    // the SDK is a house one.
    return houseService ? houseService->panel() : nullptr;
}

HouseBannerStrip* HouseAds::banner(const AdsManager& manager) {
    return dynamic_cast<HouseBannerStrip*>(manager.banner());
}

}  // namespace tonkerel
