#include "engagement/ads_manager.h"

#include <limits>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "progress/play_counter.h"

namespace tonkerel {
namespace {

const char* showResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            return "finished";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Failed:
            return "failed";
    }
    return "failed";
}

// Copies one remote setting when it is present and of the right kind; a wrong kind keeps the
// value we have and says so.
void copyBool(const nlohmann::json& config, const char* key, bool& into) {
    const auto found = config.find(key);
    if (found == config.end()) return;
    if (!found->is_boolean()) {
        engine::Log::warning(std::string("Ads: remote setting \"") + key +
                             "\" is not true or false; keeping " + (into ? "true" : "false"));
        return;
    }
    into = found->get<bool>();
}

void copyInt(const nlohmann::json& config, const char* key, int& into) {
    const auto found = config.find(key);
    if (found == config.end()) return;
    const bool whole = found->is_number_integer();
    const double value = whole ? found->get<double>() : 0.0;
    if (!whole || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        engine::Log::warning(std::string("Ads: remote setting \"") + key +
                             "\" is not a whole number; keeping " + std::to_string(into));
        return;
    }
    into = static_cast<int>(value);
}

}  // namespace

AdsManager* AdsManager::instance_ = nullptr;

void AdsManager::setNetworks(std::unique_ptr<EngineAdService> engineAds,
                             std::unique_ptr<AdsSdk> sdk) {
    // What the old library made goes with it.
    interstitial_.reset();
    banner_.reset();
    handlersRegistered_ = false;
    engineAds_ = std::move(engineAds);
    sdk_ = std::move(sdk);
}

void AdsManager::start() {
    instance_ = this;
    if (sdk_) {
        sdk_->initialise(settings.appId);
        sdk_->setVolume(kAdVolume);
    } else {
        engine::Log::warning("Ads: no ads library; banners and its videos are off");
    }
    showBannerView();
    requestAds();
}

void AdsManager::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
    // The networks' views live in the scene: let them go while it still stands.
    pending_ = {};
    interstitial_.reset();
    banner_.reset();
    sdk_.reset();
    engineAds_.reset();
}

void AdsManager::report(const char* kind, const char* network, const char* outcome) const {
    if (onAdEvent) onAdEvent(AdEvent{kind, network, outcome});
}

// ---- Banner -------------------------------------------------------------------------------

void AdsManager::showBannerView() {
    if (bannerWanted_) return;
    loadBanner();
    if (banner_) banner_->show();
    bannerWanted_ = true;
}

void AdsManager::hideBannerView() {
    if (banner_) banner_->hide();
    bannerWanted_ = false;
}

void AdsManager::loadBanner() {
    if (!sdk_) return;
    if (!banner_) {
        banner_ = sdk_->createBanner(settings.bannerUnitId, BannerPosition::Bottom);
        if (!banner_) {
            engine::Log::warning("Ads: the ads library made no banner");
            return;
        }
        banner_->setHandlers({
            [this] {
                if (bannerWanted_) {
                    banner_->show();
                    report("banner", "sdk", "shown");
                } else {
                    banner_->hide();
                }
            },
            [this](const std::string& message) {
                engine::Log::info("Fail to load banner " + message);
                report("banner", "sdk", "loadFailed");
            },
        });
    }
    banner_->load(AdRequest{{kTestDevice}});
}

// ---- Interstitial -------------------------------------------------------------------------

void AdsManager::requestAds() {
    loadInterstitial();
    loadRewardedVideo();
}

void AdsManager::loadInterstitial() {
    if (!sdk_) return;
    interstitial_ = sdk_->createInterstitial(settings.interstitialUnitId);
    if (interstitial_) interstitial_->load(AdRequest{});
}

bool AdsManager::isInterstitialReady() const {
    return interstitial_ && interstitial_->isLoaded();
}

void AdsManager::showAds() {
    const double now = engine().time().realtimeSinceStartup();
    if (now - lastInterstitialTime_ < kInterstitialSpacing) return;
    if (PlayCounter::getNumberTimePlaySong() <= kPlaysBeforeInterstitials) return;
    lastInterstitialTime_ = now;
    ShowAds();
}

void AdsManager::readRemoteSettings() {
    if (!gameConfig) return;
    const nlohmann::json* config = gameConfig();
    if (!config) return;
    if (!config->is_object()) {
        engine::Log::warning("Ads: the remote configuration is not an object; ad settings kept");
        return;
    }
    copyBool(*config, "show_unity_first", showEngineAdFirst_);
    copyBool(*config, "show_ads_by_rate", showByRate_);
    copyInt(*config, "unity_show_rate", engineShowRate_);
}

void AdsManager::ShowAds(std::function<void(bool)> onShown) {
    readRemoteSettings();
    bool engineFirst = showEngineAdFirst_;
    if (showByRate_) {
        engine::Log::info("Show ads by rate ");
        engineFirst = engine().random().range(0, 100) < engineShowRate_;
    }
    const bool shown = engineFirst ? showEngineInterstitial() || showSdkInterstitial()
                                   : showSdkInterstitial() || showEngineInterstitial();
    if (!shown) {
        engine::Log::info("Ads: no interstitial ready on either network");
        report("interstitial", "none", "unavailable");
    }
    if (onShown) onShown(shown);
}

bool AdsManager::showEngineInterstitial() {
    if (!engineAds_ || !engineAds_->isInitialized() ||
        !engineAds_->isReady(EngineAdService::kDefaultPlacement)) {
        return false;
    }
    engine::Log::info("Ads: interstitial from the engine ad service");
    engineAds_->show(EngineAdService::kDefaultPlacement, [this](ShowResult result) {
        report("interstitial", "engine", showResultName(result));
    });
    return true;
}

bool AdsManager::showSdkInterstitial() {
    if (!isInterstitialReady()) return false;
    engine::Log::info("Ads: interstitial from the ads library");
    interstitial_->show();
    loadInterstitial();
    report("interstitial", "sdk", "shown");
    return true;
}

// ---- Rewarded video -----------------------------------------------------------------------

void AdsManager::loadRewardedVideo() {
    if (!sdk_) return;
    AdsSdk::RewardedVideo& video = sdk_->rewardedVideo();
    if (!handlersRegistered_) {
        handlersRegistered_ = true;
        video.setHandlers({
            [this](const std::string&) { onSdkRewardedFailedToLoad(); },
            // The reward's type and amount make no difference to the game.
            [this](const AdReward&) { rewardEarned_ = true; },
            [this] { onSdkRewardedClosed(); },
        });
    }
    video.load(settings.rewardedUnitId, AdRequest{});
}

void AdsManager::ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onFail) {
    if (hasPendingReward()) {
        // Only one ad plays at a time; the request it belonged to must still end once.
        engine::Log::warning("Ads: a new rewarded request replaces one still open; that one fails");
        finishPending(false);
    }
    pending_ = {nextRequestId_++, Network::None, std::move(onSuccess), std::move(onFail)};
    rewardEarned_ = false;

    if (engineAds_ && engineAds_->isInitialized() &&
        engineAds_->isReady(EngineAdService::kRewardedPlacement)) {
        pending_.network = Network::Engine;
        const std::uint64_t id = pending_.id;
        engineAds_->show(EngineAdService::kRewardedPlacement,
                         [this, id](ShowResult result) { onEngineRewardedResult(id, result); });
        return;
    }
    if (sdk_ && sdk_->rewardedVideo().isLoaded()) {
        pending_.network = Network::Sdk;
        sdk_->rewardedVideo().show();
        return;
    }
    report("rewarded", "none", "unavailable");
    finishPending(false);
    loadRewardedVideo();
    engine::Log::info("No video available");
}

void AdsManager::onEngineRewardedResult(std::uint64_t requestId, ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            engine::Log::info("The ad was successfully shown.");
            break;
        case ShowResult::Skipped:
            engine::Log::info("The ad was skipped before reaching the end.");
            break;
        case ShowResult::Failed:
            engine::Log::error("The ad failed to be shown.");
            break;
    }
    report("rewarded", "engine", showResultName(result));
    // A result for a request that has already ended (Reward() from outside) changes nothing.
    if (pending_.id != requestId) return;
    if (result == ShowResult::Finished) rewardEarned_ = true;
    finishPending(result == ShowResult::Finished, Network::Engine);
}

void AdsManager::onSdkRewardedClosed() {
    // The pending request is taken before the reload, so a reload that fails at once cannot
    // reach it.
    PendingReward closing =
        pending_.network == Network::Sdk ? std::exchange(pending_, {}) : PendingReward{};
    const bool earned = rewardEarned_;
    loadRewardedVideo();
    engine::Log::info("Done reward video. Try load again");
    report("rewarded", "sdk", earned ? "finished" : "closed");
    if (!closing.id) return;
    if (earned) {
        if (closing.onSuccess) closing.onSuccess();
    } else if (closing.onFail) {
        closing.onFail();
    }
}

void AdsManager::onSdkRewardedFailedToLoad() {
    engine::Log::info("Fail to load. Try load again");
    report("rewarded", "sdk", "loadFailed");
    finishPending(false, Network::Sdk);
}

void AdsManager::Reward() {
    finishPending(true);
}

void AdsManager::RewardError() {
    finishPending(false);
}

void AdsManager::finishPending(bool success, Network network) {
    if (!pending_.id) return;
    if (network != Network::None && pending_.network != network) return;
    // Cleared before the call: the action may well start the next request.
    PendingReward done = std::exchange(pending_, {});
    const std::function<void()>& action = success ? done.onSuccess : done.onFail;
    if (action) action();
}

}  // namespace tonkerel
