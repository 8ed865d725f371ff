// Deployment settings of the ads: the ads library's application id and its unit ids. The
// defaults name the built-in house networks.
#pragma once

#include <string>

namespace tonkerel {

struct AdsSettings {
    std::string appId = "house-app";
    std::string bannerUnitId = "house-banner";
    std::string interstitialUnitId = "house-interstitial";
    std::string rewardedUnitId = "house-rewarded";
};

}  // namespace tonkerel
