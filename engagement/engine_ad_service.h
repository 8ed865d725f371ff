// The engine's advertisement service as the game sees it: full-screen ads for a named placement,
// each show ending with one result. The platform initialises it from the project's settings;
// the game only asks whether it is initialised and whether a placement is ready.
// Depends only on the standard library.
#pragma once

#include <functional>
#include <string>

namespace tonkerel {

enum class ShowResult { Finished, Skipped, Failed };

class EngineAdService {
public:
    // "" is the service's default placement (interstitials).
    static constexpr const char* kDefaultPlacement = "";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    virtual ~EngineAdService() = default;

    virtual bool isInitialized() const = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the placement; `onResult` is called once, when the ad is over or could not play.
    virtual void show(const std::string& placement, std::function<void(ShowResult)> onResult) = 0;
};

}  // namespace tonkerel
