#include "engagement/house_interstitial.h"

#include <utility>

#include "engine/core/log.h"

namespace tonkerel {

HouseInterstitial::HouseInterstitial(std::shared_ptr<const HouseAdContext> context,
                                     std::string unitId)
    : context_(std::move(context)), unitId_(std::move(unitId)), calls_(*context_->routines) {}

void HouseInterstitial::load(const AdRequest& /*request*/) {
    calls_.post([this] {
        if (!context_->initialised) {
            engine::Log::warning("House interstitial " + unitId_ + ": library not initialised");
            return;
        }
        loaded_ = context_->behaviour != HouseAdBehaviour::NoFill;
    });
}

void HouseInterstitial::show() {
    if (!isLoaded()) {
        engine::Log::warning("House interstitial " + unitId_ + ": shown before it loaded");
        return;
    }
    // One show per interstitial; the manager makes the next one.
    loaded_ = false;
    HouseAdPanel* panel = context_->panel.get();
    if (context_->behaviour == HouseAdBehaviour::Fail || !panel) {
        engine::Log::warning("House interstitial " + unitId_ + ": the ad would not play");
        return;
    }
    // No owner: this interstitial is replaced as soon as it is shown, the ad plays on.
    if (!panel->show(HouseAdKind::Interstitial, {}, nullptr,
                     context_->behaviour == HouseAdBehaviour::Skip)) {
        engine::Log::warning("House interstitial " + unitId_ + ": another ad is on screen");
    }
}

}  // namespace tonkerel
