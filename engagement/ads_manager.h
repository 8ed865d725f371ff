// Shows ads from two networks: the engine's ad service and the ads library. It keeps the banner
// at the bottom of the screen, picks the network of each interstitial from three remote
// settings ("show_unity_first", "show_ads_by_rate", "unity_show_rate"), and serves rewarded
// videos (revival, unlock by ad) with exactly one outcome per request: success or failure.
// Depends on the two network interfaces, the play counter (ad pacing), engine time (real time,
// so a paused game still counts) and the engine's random source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engagement/ad_event.h"
#include "engagement/ads_sdk.h"
#include "engagement/ads_settings.h"
#include "engagement/engine_ad_service.h"
#include "engine/core/component.h"

namespace tonkerel {

class AdsManager : public engine::Component {
public:
    // Real seconds between two accepted interstitials, and the plays needed before the first.
    static constexpr double kInterstitialSpacing = 30.0;
    static constexpr int kPlaysBeforeInterstitials = 5;
    static constexpr float kAdVolume = 0.5f;
    static constexpr const char* kTestDevice = "SIMULATOR";

    // The manager that started last and is still alive, or null.
    static AdsManager* instance() { return instance_; }

    AdsSettings settings;
    // The remote configuration; may be unset or give null (not logged in yet, offline).
    std::function<const nlohmann::json*()> gameConfig;
    // Hears each ad's outcome once.
    std::function<void(const AdEvent&)> onAdEvent;

    // Set before the manager starts; the manager owns both. Either may be null.
    void setNetworks(std::unique_ptr<EngineAdService> engineAds, std::unique_ptr<AdsSdk> sdk);
    EngineAdService* engineAds() const { return engineAds_.get(); }
    AdsSdk* sdk() const { return sdk_.get(); }
    // Null until the banner is first loaded.
    AdsSdk::Banner* banner() const { return banner_.get(); }

    void showBannerView();
    void hideBannerView();
    bool bannerWanted() const { return bannerWanted_; }

    void requestAds();
    bool isInterstitialReady() const;

    // The paced interstitial: at most one per 30 s of real time, and only after 5 plays.
    void showAds();
    // The mediated interstitial; `onShown(shown)` may be empty.
    void ShowAds(std::function<void(bool)> onShown = {});

    // One rewarded request: exactly one of the two actions is called, once. Either may be empty.
    void ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onFail);
    // A rewarded outcome from outside: the pending success (or failure) action, once.
    void Reward();
    void RewardError();

    bool showEngineAdFirst() const { return showEngineAdFirst_; }
    bool showByRate() const { return showByRate_; }
    int engineShowRate() const { return engineShowRate_; }
    double lastInterstitialTime() const { return lastInterstitialTime_; }
    bool rewardEarned() const { return rewardEarned_; }
    bool hasPendingReward() const { return static_cast<bool>(pending_.id); }

protected:
    void start() override;
    void onDestroy() override;

private:
    enum class Network { None, Engine, Sdk };
    struct PendingReward {
        std::uint64_t id = 0;
        Network network = Network::None;
        std::function<void()> onSuccess;
        std::function<void()> onFail;
    };

    void loadBanner();
    void loadInterstitial();
    void loadRewardedVideo();

    void readRemoteSettings();
    bool showEngineInterstitial();
    bool showSdkInterstitial();

    void onEngineRewardedResult(std::uint64_t requestId, ShowResult result);
    void onSdkRewardedClosed();
    void onSdkRewardedFailedToLoad();
    // Takes the pending request (when served by `network`, or any with Network::None) and
    // calls its success or failure action; the pending request is cleared first.
    void finishPending(bool success, Network network = Network::None);

    void report(const char* kind, const char* network, const char* outcome) const;

    static AdsManager* instance_;

    std::unique_ptr<EngineAdService> engineAds_;
    std::unique_ptr<AdsSdk> sdk_;
    // After sdk_, so they go before the library that made them.
    std::unique_ptr<AdsSdk::Banner> banner_;
    std::unique_ptr<AdsSdk::Interstitial> interstitial_;
    bool handlersRegistered_ = false;

    bool bannerWanted_ = false;
    bool showEngineAdFirst_ = false;
    bool showByRate_ = false;
    int engineShowRate_ = 50;
    double lastInterstitialTime_ = 0.0;
    bool rewardEarned_ = false;
    PendingReward pending_;
    std::uint64_t nextRequestId_ = 1;
};

}  // namespace tonkerel
