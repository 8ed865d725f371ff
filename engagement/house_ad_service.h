// Our own stand-in for the engine's ad service: it plays house ads on the shared HouseAdPanel,
// the way its behaviour says (fill, nofill, skip, fail). Both placements work: the default one
// shows an interstitial, "rewardedVideo" a rewarded ad. Depends on HouseAdPanel.
#pragma once

#include "engagement/engine_ad_service.h"
#include "engagement/house_ad_behaviour.h"
#include "engagement/house_ad_panel.h"
#include "engine/core/object.h"

namespace tonkerel {

class HouseAdService : public EngineAdService {
public:
    HouseAdService(HouseAdPanel* panel, HouseAdBehaviour behaviour);
    ~HouseAdService() override;
    HouseAdService(const HouseAdService&) = delete;
    HouseAdService& operator=(const HouseAdService&) = delete;

    HouseAdBehaviour behaviour() const { return behaviour_; }
    void setBehaviour(HouseAdBehaviour behaviour) { behaviour_ = behaviour; }
    HouseAdPanel* panel() const { return panel_.get(); }

    // Ready while the panel is free, unless nothing fills.
    bool isInitialized() const override;
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement, std::function<void(ShowResult)> onResult) override;

private:
    static bool isKnownPlacement(const std::string& placement);

    engine::Handle<HouseAdPanel> panel_;
    HouseAdBehaviour behaviour_;
};

}  // namespace tonkerel
