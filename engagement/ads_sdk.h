// The mobile ads library as the game uses it: a banner view, interstitials and the app's one
// rewarded video. Every ad reports back through handlers on the main thread; a library whose
// callbacks come from another thread must hand them over to the frame loop before calling.
// Depends only on the standard library.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tonkerel {

struct AdRequest {
    // Devices that get test ads instead of paid ones.
    std::vector<std::string> testDevices;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

enum class BannerPosition { Top, Bottom };

class AdsSdk {
public:
    // A standard-size banner at a fixed edge of the screen.
    class Banner {
    public:
        struct Handlers {
            std::function<void()> loaded;
            std::function<void(const std::string& message)> failedToLoad;
        };

        virtual ~Banner() = default;
        virtual void setHandlers(Handlers handlers) = 0;
        virtual void load(const AdRequest& request) = 0;
        virtual void show() = 0;
        virtual void hide() = 0;
    };

    // One full-screen ad: loaded once, shown once.
    class Interstitial {
    public:
        virtual ~Interstitial() = default;
        virtual void load(const AdRequest& request) = 0;
        virtual bool isLoaded() const = 0;
        virtual void show() = 0;
    };

    class RewardedVideo {
    public:
        struct Handlers {
            std::function<void(const std::string& message)> failedToLoad;
            // Watched far enough to pay out; comes before `closed`.
            std::function<void(const AdReward& reward)> rewarded;
            std::function<void()> closed;
        };

        virtual ~RewardedVideo() = default;
        virtual void setHandlers(Handlers handlers) = 0;
        virtual void load(const std::string& unitId, const AdRequest& request) = 0;
        virtual bool isLoaded() const = 0;
        virtual void show() = 0;
    };

    virtual ~AdsSdk() = default;

    virtual void initialise(const std::string& appId) = 0;
    // 0 (silent) to 1.
    virtual void setVolume(float volume) = 0;
    virtual std::unique_ptr<Banner> createBanner(const std::string& unitId,
                                                 BannerPosition position) = 0;
    virtual std::unique_ptr<Interstitial> createInterstitial(const std::string& unitId) = 0;
    // Lives as long as the library.
    virtual RewardedVideo& rewardedVideo() = 0;
};

}  // namespace tonkerel
