// The house ads library's banner: a dark strip across the bottom (or top) of the screen, about
// 100 canvas units tall on a 1080 x 1920 screen, with an accent line, a note badge and one line
// about the game. It is on screen only once loaded and while shown. A load answers on the next
// frame: loaded, or failed with "No fill" when nothing fills. Depends on the ads library
// interface, HouseAdLook and NextFrameCalls.
#pragma once

#include <memory>

#include "engagement/ads_sdk.h"
#include "engagement/house_ad_context.h"
#include "engagement/next_frame_calls.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class HouseBannerStrip : public AdsSdk::Banner {
public:
    static constexpr float kHeight = 100.0f;
    // Over the game, under the full-screen ads.
    static constexpr int kSortOrder = 900;
    static constexpr const char* kText = "Tonkerel \u2014 new songs every week";

    HouseBannerStrip(std::shared_ptr<const HouseAdContext> context, BannerPosition position);
    ~HouseBannerStrip() override;
    HouseBannerStrip(const HouseBannerStrip&) = delete;
    HouseBannerStrip& operator=(const HouseBannerStrip&) = delete;

    void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    void load(const AdRequest& request) override;
    void show() override;
    void hide() override;

    bool isLoaded() const { return loaded_; }
    // Whether the strip is on screen now.
    bool isVisible() const;
    // The strip itself (its rectangle spans the screen's width), or null once the scene is gone.
    engine::GameObject* strip() const { return strip_.get(); }

private:
    void build(BannerPosition position);
    void finishLoad();
    void applyVisibility();

    std::shared_ptr<const HouseAdContext> context_;
    engine::Handle<engine::GameObject> canvas_;
    engine::Handle<engine::GameObject> strip_;
    Handlers handlers_;
    NextFrameCalls calls_;
    bool loaded_ = false;
    bool shown_ = false;
};

}  // namespace tonkerel
