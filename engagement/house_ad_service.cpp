/*
 * Answers the ad service's calls by playing ads on the shared panel. A refusal, or the Fail
 * behaviour, is reported as Failed before show() returns; an ad that plays reports Finished or
 * Skipped later, when the panel ends it.
 */
#include "engagement/house_ad_service.h"

#include <utility>

#include "engine/core/log.h"

namespace tonkerel {

HouseAdService::HouseAdService(HouseAdPanel* panel, HouseAdBehaviour behaviour)
    : panel_(panel), behaviour_(behaviour) {}

HouseAdService::~HouseAdService() {
    // An ad still on screen goes with the service that started it, and its result callback is not
    // called.
    if (HouseAdPanel* panel = panel_.get()) panel->forget(this);
}

bool HouseAdService::isKnownPlacement(const std::string& placement) {
    return placement == kDefaultPlacement || placement == kRewardedPlacement;
}

bool HouseAdService::isInitialized() const {
    return panel_.get() != nullptr;
}

// Fail still counts as ready here, so that failure only comes out in show().
bool HouseAdService::isReady(const std::string& placement) const {
    const HouseAdPanel* panel = panel_.get();
    return panel && !panel->isShowing() && isKnownPlacement(placement) &&
           behaviour_ != HouseAdBehaviour::NoFill;
}

void HouseAdService::show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    const auto report = [&onResult](ShowResult result) {
        if (onResult) onResult(result);
    };
    if (!isReady(placement)) {
        engine::Log::warning("House ad service: placement \"" + placement + "\" is not ready");
        report(ShowResult::Failed);
        return;
    }
    if (behaviour_ == HouseAdBehaviour::Fail) {
        engine::Log::warning("House ad service: the ad would not play");
        report(ShowResult::Failed);
        return;
    }
    const HouseAdKind kind =
        placement == kRewardedPlacement ? HouseAdKind::Rewarded : HouseAdKind::Interstitial;
    // isReady() has just found the panel present and free, so the returned bool is not checked.
    // onResult is moved away in this call, so report() must not be used after it.
    panel_->show(
        kind,
        [onResult = std::move(onResult)](HouseAdEnd how) {
            if (onResult) {
                onResult(how == HouseAdEnd::WatchedToEnd ? ShowResult::Finished
                                                         : ShowResult::Skipped);
            }
        },
        this, behaviour_ == HouseAdBehaviour::Skip);
}

}  // namespace tonkerel
