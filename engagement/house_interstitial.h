// One interstitial of the house ads library: a load answers on the next frame (loaded unless
// nothing fills), and a show plays it once on the shared HouseAdPanel. Depends on the ads
// library interface, HouseAdPanel and NextFrameCalls.
#pragma once

#include <memory>
#include <string>

#include "engagement/ads_sdk.h"
#include "engagement/house_ad_context.h"
#include "engagement/next_frame_calls.h"

namespace tonkerel {

class HouseInterstitial : public AdsSdk::Interstitial {
public:
    HouseInterstitial(std::shared_ptr<const HouseAdContext> context, std::string unitId);

    void load(const AdRequest& request) override;
    // Nothing is ready while nothing fills, even an ad loaded before the change.
    bool isLoaded() const override {
        return loaded_ && context_->behaviour != HouseAdBehaviour::NoFill;
    }
    void show() override;

private:
    std::shared_ptr<const HouseAdContext> context_;
    std::string unitId_;
    NextFrameCalls calls_;
    bool loaded_ = false;
};

}  // namespace tonkerel
