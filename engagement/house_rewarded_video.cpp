#include "engagement/house_rewarded_video.h"

#include <utility>

#include "engine/core/log.h"

namespace tonkerel {

HouseRewardedVideo::HouseRewardedVideo(std::shared_ptr<const HouseAdContext> context)
    : context_(std::move(context)), calls_(*context_->routines) {}

HouseRewardedVideo::~HouseRewardedVideo() {
    if (HouseAdPanel* panel = context_->panel.get()) panel->forget(this);
}

void HouseRewardedVideo::load(const std::string& unitId, const AdRequest& /*request*/) {
    calls_.post([this, unitId] { finishLoad(unitId); });
}

void HouseRewardedVideo::finishLoad(const std::string& unitId) {
    const char* failure = !context_->initialised                            ? "Not initialised"
                          : context_->behaviour == HouseAdBehaviour::NoFill ? "No fill"
                                                                            : nullptr;
    if (!failure) {
        loaded_ = true;
        return;
    }
    engine::Log::info("House rewarded video " + unitId + ": " + failure);
    if (handlers_.failedToLoad) handlers_.failedToLoad(failure);
}

void HouseRewardedVideo::show() {
    if (!isLoaded()) {
        engine::Log::warning("House rewarded video: shown before it loaded");
        return;
    }
    loaded_ = false;
    HouseAdPanel* panel = context_->panel.get();
    const bool plays = context_->behaviour != HouseAdBehaviour::Fail && panel &&
                       panel->show(
                           HouseAdKind::Rewarded,
                           [this](HouseAdEnd how) { ended(how == HouseAdEnd::WatchedToEnd); }, this,
                           context_->behaviour == HouseAdBehaviour::Skip);
    if (!plays) {
        // A video that cannot play still closes, a moment later, as a real one would.
        engine::Log::warning("House rewarded video: the ad would not play");
        calls_.post([this] { ended(false); });
    }
}

void HouseRewardedVideo::ended(bool watchedToEnd) {
    if (watchedToEnd && handlers_.rewarded) handlers_.rewarded(AdReward{"reward", 1.0});
    if (handlers_.closed) handlers_.closed();
}

}  // namespace tonkerel
