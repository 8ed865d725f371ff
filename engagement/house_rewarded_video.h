// The house ads library's rewarded video: a load answers on the next frame (loaded, or failed
// with "No fill"); a show plays a rewarded ad on the shared HouseAdPanel, which pays out
// (rewarded, then closed) only when watched to the end. Closed early, or when showing fails,
// only closed is heard. Depends on the ads library interface, HouseAdPanel and NextFrameCalls.
#pragma once

#include <memory>
#include <string>

#include "engagement/ads_sdk.h"
#include "engagement/house_ad_context.h"
#include "engagement/next_frame_calls.h"

namespace tonkerel {

class HouseRewardedVideo : public AdsSdk::RewardedVideo {
public:
    explicit HouseRewardedVideo(std::shared_ptr<const HouseAdContext> context);
    ~HouseRewardedVideo() override;
    HouseRewardedVideo(const HouseRewardedVideo&) = delete;
    HouseRewardedVideo& operator=(const HouseRewardedVideo&) = delete;

    void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    void load(const std::string& unitId, const AdRequest& request) override;
    // Nothing is ready while nothing fills, even an ad loaded before the change.
    bool isLoaded() const override {
        return loaded_ && context_->behaviour != HouseAdBehaviour::NoFill;
    }
    void show() override;

private:
    void finishLoad(const std::string& unitId);
    void ended(bool watchedToEnd);

    std::shared_ptr<const HouseAdContext> context_;
    Handlers handlers_;
    NextFrameCalls calls_;
    bool loaded_ = false;
};

}  // namespace tonkerel
