#include "engagement/house_ads_sdk.h"

#include <cmath>
#include <string>

#include "engagement/house_banner_strip.h"
#include "engagement/house_interstitial.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace tonkerel {
namespace {

std::shared_ptr<HouseAdContext> makeContext(engine::Scene& scene, HouseAdPanel* panel,
                                            HouseAdBehaviour behaviour) {
    auto context = std::make_shared<HouseAdContext>();
    context->behaviour = behaviour;
    context->panel = panel;
    context->scene = &scene;
    context->routines = &scene.engine().routines();
    return context;
}

}  // namespace

HouseAdsSdk::HouseAdsSdk(engine::Scene& scene, HouseAdPanel* panel, HouseAdBehaviour behaviour)
    : context_(makeContext(scene, panel, behaviour)), rewarded_(context_) {}

void HouseAdsSdk::initialise(const std::string& appId) {
    if (appId.empty()) {
        engine::Log::error("House ads: no application id; every load will fail");
        return;
    }
    appId_ = appId;
    context_->initialised = true;
    engine::Log::info("House ads: started for " + appId + " (" +
                      houseAdBehaviourName(context_->behaviour) + ")");
}

void HouseAdsSdk::setVolume(float volume) {
    if (!std::isfinite(volume)) {
        engine::Log::warning("House ads: ad volume is not a number; keeping " +
                             std::to_string(volume_));
        return;
    }
    volume_ = std::fmin(1.0f, std::fmax(0.0f, volume));
}

std::unique_ptr<AdsSdk::Banner> HouseAdsSdk::createBanner(const std::string& /*unitId*/,
                                                          BannerPosition position) {
    return std::make_unique<HouseBannerStrip>(context_, position);
}

std::unique_ptr<AdsSdk::Interstitial> HouseAdsSdk::createInterstitial(const std::string& unitId) {
    return std::make_unique<HouseInterstitial>(context_, unitId);
}

}  // namespace tonkerel
