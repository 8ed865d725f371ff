// The stage of our own house ads: a full-screen panel on its own canvas above the game, drawn
// in code (a gradient backdrop and a card for one of the game's features with a piano-key
// motif), a countdown, a progress bar and a close control. A rewarded ad runs its full length
// unless closed; an interstitial can only be closed once its close delay has passed. Both end
// by themselves when their time is up, so a run nobody touches still gets its reward. Time is
// real time, so a paused game (time scale 0) still counts down. While an ad is on screen the
// panel takes every touch: the UI beneath gets none, and the event system reports each finger
// as over the UI. Depends on engine/core and engine/ui.
#pragma once

#include <array>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace tonkerel {

enum class HouseAdKind { Rewarded, Interstitial };
enum class HouseAdEnd { WatchedToEnd, ClosedEarly };

struct HouseAdTimings {
    float rewardedSeconds = 15.0f;
    float interstitialSeconds = 10.0f;
    // An interstitial's close control appears, and works, only after this.
    float interstitialCloseAfter = 5.0f;
    // When told the viewer skips, they close the ad as soon as they can after this.
    float viewerClosesAfter = 1.5f;
};

class HouseAdPanel : public engine::Component {
public:
    // Above the game's canvases and the banner.
    static constexpr int kSortOrder = 1000;

    using EndAction = std::function<void(HouseAdEnd)>;

    HouseAdTimings timings;

    // Puts an ad on screen; false, and nothing shown, while another one is. `onEnd` is called
    // once when it ends. `owner` lets its starter drop the ad with forget(); a skipping viewer
    // closes it early.
    bool show(HouseAdKind kind, EndAction onEnd, const void* owner = nullptr,
              bool viewerSkips = false);
    bool isShowing() const { return showing_; }
    HouseAdKind kind() const { return kind_; }
    // Real seconds the current ad has been on screen.
    double secondsShown() const;
    float lengthSeconds() const;
    // Whether the close control works now.
    bool canClose() const;
    // The close control: ends the ad early when it may be closed.
    void close();
    // Takes the owner's ad off screen without calling its end action.
    void forget(const void* owner);

    const engine::Text& countdown() const { return *countdown_; }
    engine::Button& closeButton() const { return *closeButton_; }
    engine::GameObject& content() const { return *content_; }

protected:
    void awake() override;
    void update() override;

private:
    void build();
    void buildCard(engine::GameObject& parent);
    void buildKeyboard(engine::GameObject& card);
    void buildTopBar(engine::GameObject& parent);
    void fitCard();
    void refresh();
    void end(HouseAdEnd how);

    bool showing_ = false;
    HouseAdKind kind_ = HouseAdKind::Rewarded;
    EndAction onEnd_;
    const void* adOwner_ = nullptr;
    bool viewerSkips_ = false;
    double shownAt_ = 0.0;

    engine::GameObject* content_ = nullptr;
    engine::GameObject* card_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Text* hint_ = nullptr;
    engine::Button* closeButton_ = nullptr;
    engine::UiImage* progressFill_ = nullptr;
    std::array<engine::UiImage*, 7> whiteKeys_{};
};

}  // namespace tonkerel
