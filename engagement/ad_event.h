// One outcome of an ad, for whoever keeps a report of them (a headless run, the backend's ad
// log). Fixed texts, so a report reads the same whatever network served the ad.
#pragma once

#include <string>

namespace tonkerel {

struct AdEvent {
    // "rewarded", "interstitial" or "banner".
    std::string kind;
    // "engine", "sdk" or "none".
    std::string network;
    // "finished", "skipped", "failed", "closed", "shown", "unavailable" or "loadFailed".
    std::string outcome;

    bool operator==(const AdEvent&) const = default;
};

}  // namespace tonkerel
