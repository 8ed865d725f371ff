// Our own stand-in for the mobile ads library: a bottom banner strip, interstitials and a
// rewarded video, all drawn in the game, behaving as one HouseAdBehaviour says (changeable at
// any time; ads already made follow the change). Loads answer on the next frame. Full-screen ads
// play on the HouseAdPanel it shares with the HouseAdService. Depends on the house ad classes.
#pragma once

#include <memory>
#include <string>

#include "engagement/ads_sdk.h"
#include "engagement/house_ad_context.h"
#include "engagement/house_rewarded_video.h"

namespace tonkerel {

class HouseAdsSdk : public AdsSdk {
public:
    HouseAdsSdk(engine::Scene& scene, HouseAdPanel* panel, HouseAdBehaviour behaviour);

    HouseAdBehaviour behaviour() const { return context_->behaviour; }
    void setBehaviour(HouseAdBehaviour behaviour) { context_->behaviour = behaviour; }
    bool isInitialised() const { return context_->initialised; }
    const std::string& appId() const { return appId_; }
    float volume() const { return volume_; }

    void initialise(const std::string& appId) override;
    void setVolume(float volume) override;
    std::unique_ptr<Banner> createBanner(const std::string& unitId,
                                         BannerPosition position) override;
    std::unique_ptr<Interstitial> createInterstitial(const std::string& unitId) override;
    RewardedVideo& rewardedVideo() override { return rewarded_; }

private:
    std::shared_ptr<HouseAdContext> context_;
    std::string appId_;
    float volume_ = 1.0f;
    HouseRewardedVideo rewarded_;
};

}  // namespace tonkerel
