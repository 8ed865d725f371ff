/*
 * Draws and runs one full-screen ad at a time. awake() builds the whole tree once and hides it;
 * show() stores the ad's kind, end action and owner, notes the start time and reveals the tree.
 * From then on update() either ends the ad or calls refresh(), which derives the texts, progress,
 * lit key and close control from the seconds shown. An ad leaves through end(), which reports to
 * its starter, or through forget(), which does not. show() uses the widgets build() made, so it
 * must come after awake().
 */
#include "engagement/house_ad_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engagement/house_ad_look.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "gameplay/game_constants.h"

namespace tonkerel {
namespace {

using engine::Color;
using engine::Vec2;

// Anchors are fractions of the parent with y pointing up: from kTopLeft an offset of {96, -90}
// leads right and down into the screen, from kBottom {0, 150} leads up.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec2 kBottom{0.5f, 0.0f};

constexpr Color kBase = GameConstants::kColorBase;
constexpr Color kBackdropTop{0.20f, 0.08f, 0.36f, 1.0f};
constexpr Color kBackdropBottom{0.02f, 0.09f, 0.18f, 1.0f};
constexpr Color kCardTop{0.30f, 0.84f, 1.0f, 1.0f};
constexpr Color kCardBottom{0.42f, 0.24f, 0.88f, 1.0f};

constexpr Vec2 kCardSize{920.0f, 1340.0f};
// Room kept free around the card: the top bar above it, the hint below.
constexpr Vec2 kCardMargin{40.0f, 200.0f};

// Seven white keys, 104 wide with 6 between them, centred on the plate.
constexpr float kKeyWidth = 104.0f;
constexpr float kKeyStep = 110.0f;
constexpr float kKeyHeight = 500.0f;
constexpr Vec2 kBlackKey{64.0f, 300.0f};
// A black key sits between white key i and i + 1.
constexpr int kBlackKeyAfter[] = {0, 1, 3, 4, 5};
// Lit keys walk along the keyboard this many times a second, as if a song were playing.
constexpr float kKeyWalkRate = 3.0f;

// Index 3 is the middle key, at 0; key 0 sits at -330 and key 6 at 330, so with their own width
// the keys span 764 of the plate's 800.
float keyX(int index) {
    return (static_cast<float>(index) - 3.0f) * kKeyStep;
}

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

void HouseAdPanel::awake() {
    build();
}

void HouseAdPanel::build() {
    engine::GameObject& root = gameObject();
    HouseAdLook::makeCanvas(root, kSortOrder);

    // Every visible part hangs under this one child, so switching it off clears the screen while
    // the panel's own object stays active.
    content_ = &engine::UiBuilder::fill(root, "Content");
    // The backdrop is what takes the touches: it covers the whole screen.
    auto* backdrop = content_->addComponent<engine::UiImage>();
    backdrop->gradient = true;
    backdrop->color = kBackdropTop;
    backdrop->gradientBottom = kBackdropBottom;

    // A corner radius of half the side makes a disc of each square: 380 for 760 here, 320 for 640
    // below.
    HouseAdLook::panel(*content_, "GlowCool", kCentre, {-330.0f, 560.0f}, {760.0f, 760.0f}, 380.0f,
                       withAlpha(kBase, 0.14f));
    HouseAdLook::panel(*content_, "GlowWarm", kCentre, {360.0f, -640.0f}, {640.0f, 640.0f}, 320.0f,
                       {1.0f, 0.40f, 0.70f, 0.12f});
    buildCard(*content_);
    buildTopBar(*content_);
    hint_ = &HouseAdLook::label(*content_, "Hint", kBottom, {0.0f, 150.0f}, {1000.0f, 60.0f}, 38.0f,
                                withAlpha(HouseAdLook::kWhite, 0.8f), "");
    content_->setActive(false);
}

void HouseAdPanel::buildCard(engine::GameObject& parent) {
    engine::UiImage& cardImage = HouseAdLook::panel(parent, "Card", kCentre, {0.0f, 30.0f},
                                                    kCardSize, 60.0f, kCardTop, kCardBottom);
    cardImage.outlineColor = withAlpha(HouseAdLook::kWhite, 0.45f);
    cardImage.outlineThickness = 4.0f;
    engine::GameObject& card = cardImage.gameObject();
    card_ = &card;
    const Color white = HouseAdLook::kWhite;

    HouseAdLook::panel(card, "Sheen", kCentre, {0.0f, 530.0f}, {860.0f, 250.0f}, 50.0f,
                       withAlpha(white, 0.12f), withAlpha(white, 0.0f));
    HouseAdLook::label(card, "Brand", kCentre, {0.0f, 590.0f}, {800.0f, 60.0f}, 44.0f,
                       withAlpha(white, 0.9f), GameConstants::kAppTitle);
    HouseAdLook::label(card, "Title", kCentre, {0.0f, 475.0f}, {880.0f, 110.0f}, 92.0f, white,
                       "Unlock every song", true);
    HouseAdLook::label(card, "Subtitle", kCentre, {0.0f, 370.0f}, {880.0f, 90.0f}, 70.0f,
                       HouseAdLook::kGold, "\u2014 play daily!", true);
    HouseAdLook::label(card, "NoteA", kCentre, {-340.0f, 262.0f}, {100.0f, 100.0f}, 80.0f,
                       withAlpha(white, 0.85f), "\u266A");
    HouseAdLook::label(card, "NoteB", kCentre, {330.0f, 268.0f}, {110.0f, 110.0f}, 92.0f,
                       withAlpha(white, 0.85f), "\u266B");
    HouseAdLook::label(card, "NoteC", kCentre, {220.0f, 250.0f}, {70.0f, 70.0f}, 56.0f,
                       withAlpha(white, 0.6f), "\u266A");
    buildKeyboard(card);

    engine::UiImage& cta =
        HouseAdLook::panel(card, "PlayDaily", kCentre, {0.0f, -450.0f}, {580.0f, 124.0f}, 62.0f,
                           HouseAdLook::kGold, HouseAdLook::kOrange);
    cta.outlineColor = withAlpha(white, 0.7f);
    cta.outlineThickness = 3.0f;
    HouseAdLook::label(cta.gameObject(), "Label", kCentre, {0.0f, 0.0f}, {580.0f, 124.0f}, 54.0f,
                       HouseAdLook::kInk, "PLAY DAILY");
    HouseAdLook::label(card, "Tagline", kCentre, {0.0f, -560.0f}, {880.0f, 56.0f}, 36.0f,
                       withAlpha(white, 0.9f), "Stars and daily plays open new songs");

    HouseAdLook::panel(card, "ProgressTrack", kCentre, {0.0f, -625.0f}, {760.0f, 16.0f}, 8.0f,
                       withAlpha(white, 0.25f));
    // Lies exactly over the track; refresh() sets how much of it is filled.
    progressFill_ = &HouseAdLook::panel(card, "ProgressFill", kCentre, {0.0f, -625.0f},
                                        {760.0f, 16.0f}, 8.0f, white);
    progressFill_->fillMethod = engine::ImageFill::Horizontal;
}

void HouseAdPanel::buildKeyboard(engine::GameObject& card) {
    engine::UiImage& plateImage =
        HouseAdLook::panel(card, "Keyboard", kCentre, {0.0f, -70.0f}, {800.0f, 540.0f}, 40.0f,
                           HouseAdLook::kInk, {0.12f, 0.12f, 0.22f, 1.0f});
    plateImage.outlineColor = withAlpha(kBase, 0.6f);
    plateImage.outlineThickness = 4.0f;
    engine::GameObject& plate = plateImage.gameObject();
    for (int i = 0; i < static_cast<int>(whiteKeys_.size()); ++i) {
        whiteKeys_[static_cast<std::size_t>(i)] = &HouseAdLook::panel(
            plate, "WhiteKey", kCentre, {keyX(i), 0.0f}, {kKeyWidth, kKeyHeight}, 18.0f,
            HouseAdLook::kWhite, {0.84f, 0.88f, 0.96f, 1.0f});
    }
    // Lines up the upper edges: (500 - 300) / 2 = 100 lifts a black key so that both kinds end 250
    // above the plate's centre.
    const float blackY = (kKeyHeight - kBlackKey.y) * 0.5f;
    // Half a step past a white key is the middle of the gap to the next: after key 0 that is -330
    // + 55 = -275. Key 2 has no black key after it, like E on a keyboard that starts at C.
    for (int after : kBlackKeyAfter) {
        HouseAdLook::panel(plate, "BlackKey", kCentre, {keyX(after) + kKeyStep * 0.5f, blackY},
                           kBlackKey, 12.0f, {0.24f, 0.24f, 0.32f, 1.0f},
                           {0.04f, 0.04f, 0.08f, 1.0f});
    }
}

void HouseAdPanel::buildTopBar(engine::GameObject& parent) {
    engine::UiImage& tag = HouseAdLook::panel(parent, "AdTag", kTopLeft, {96.0f, -90.0f},
                                              {104.0f, 60.0f}, 16.0f, HouseAdLook::kGold);
    HouseAdLook::label(tag.gameObject(), "Label", kCentre, {0.0f, 0.0f}, {104.0f, 60.0f}, 36.0f,
                       HouseAdLook::kInk, "Ad");

    engine::UiImage& pill = HouseAdLook::panel(parent, "CountdownPill", kTopLeft, {370.0f, -90.0f},
                                               {380.0f, 76.0f}, 38.0f, HouseAdLook::kShade);
    countdown_ = &HouseAdLook::label(pill.gameObject(), "Countdown", kCentre, {0.0f, 0.0f},
                                     {380.0f, 76.0f}, 38.0f, HouseAdLook::kWhite, "");

    engine::UiImage& circle = HouseAdLook::panel(parent, "Close", kTopRight, {-96.0f, -90.0f},
                                                 {100.0f, 100.0f}, 50.0f, HouseAdLook::kShade);
    circle.outlineColor = withAlpha(HouseAdLook::kWhite, 0.6f);
    circle.outlineThickness = 3.0f;
    HouseAdLook::label(circle.gameObject(), "Cross", kCentre, {0.0f, 2.0f}, {100.0f, 100.0f}, 50.0f,
                       HouseAdLook::kWhite, "\u2715");
    closeButton_ = circle.gameObject().addComponent<engine::Button>();
    closeButton_->setTargetGraphic(&circle);
    closeButton_->onClick.addListener([this] { close(); });
}

bool HouseAdPanel::show(HouseAdKind kind, EndAction onEnd, const void* owner, bool viewerSkips) {
    // The running ad is left untouched and the new end action is dropped uncalled, so the caller
    // has to act on the false itself.
    if (showing_) return false;
    showing_ = true;
    kind_ = kind;
    onEnd_ = std::move(onEnd);
    adOwner_ = owner;
    viewerSkips_ = viewerSkips;
    // Has to be set before refresh() below, which measures the time shown from it.
    shownAt_ = engine().time().realtimeSinceStartup();
    hint_->setText(kind == HouseAdKind::Rewarded ? "Watch to the end for your reward"
                                                 : "Advertisement \u00B7 thanks for playing");
    content_->setActive(true);
    // Sets countdown, progress and close control right away, so the ad does not appear with the
    // last state of the one before it.
    refresh();
    return true;
}

double HouseAdPanel::secondsShown() const {
    return showing_ ? engine().time().realtimeSinceStartup() - shownAt_ : 0.0;
}

float HouseAdPanel::lengthSeconds() const {
    return kind_ == HouseAdKind::Rewarded ? timings.rewardedSeconds : timings.interstitialSeconds;
}

// A rewarded ad may be closed from its first moment, an interstitial from 5 s on with the default
// timings. refresh() shows the button by this same test, so the control is there exactly when it
// has an effect.
bool HouseAdPanel::canClose() const {
    if (!showing_) return false;
    return kind_ == HouseAdKind::Rewarded || secondsShown() >= timings.interstitialCloseAfter;
}

// Does nothing while the ad may not be closed yet. The button is hidden then, but the method can
// also be called directly.
void HouseAdPanel::close() {
    if (canClose()) end(HouseAdEnd::ClosedEarly);
}

// Meant for a starter that is going away: the end action is dropped uncalled, since it may refer
// to things that go with its owner. Another owner's ad is left alone, and a null owner matches
// nothing, not even an ad started without one.
void HouseAdPanel::forget(const void* owner) {
    if (!showing_ || !owner || owner != adOwner_) return;
    showing_ = false;
    onEnd_ = {};
    adOwner_ = nullptr;
    content_->setActive(false);
}

void HouseAdPanel::update() {
    if (!showing_) return;
    // Real time adds up frame by frame in floats; a hair's breadth short still counts as there.
    constexpr double kSlack = 1e-6;
    // The full length is tested first, so an ad that has reached it counts as watched even when
    // the viewer is one who skips.
    if (secondsShown() + kSlack >= lengthSeconds()) {
        end(HouseAdEnd::WatchedToEnd);
    } else if (viewerSkips_ && secondsShown() >= timings.viewerClosesAfter && canClose()) {
        // With the default timings a skipping viewer leaves a rewarded ad at 1.5 s, but an
        // interstitial only at 5 s, when canClose() first allows it.
        end(HouseAdEnd::ClosedEarly);
    } else {
        refresh();
    }
}

void HouseAdPanel::fitCard() {
    // Squat screens (tablets, landscape windows) have less height than the card wants: it
    // shrinks to stay clear of the top bar and the hint.
    const engine::Vec2 room = gameObject().getComponent<engine::Canvas>()->size();
    // The tighter direction wins, and the 1 keeps the card from growing: a canvas of 1080 x 1920
    // gives min(1, 1.09, 1.13) = 1, one of 1080 x 1200 gives 800 / 1340, about 0.6.
    const float fit = std::min({1.0f, (room.x - 2.0f * kCardMargin.x) / kCardSize.x,
                                (room.y - 2.0f * kCardMargin.y) / kCardSize.y});
    // Below a canvas height of 936 (0.4 * 1340 + 400) the card shrinks no further and the margins
    // are no longer kept.
    const float scale = std::max(0.4f, fit);
    card_->transform().setLocalScale({scale, scale, 1.0f});
}

void HouseAdPanel::refresh() {
    // Repeated on each refresh, so the card follows a window resized while the ad runs.
    fitCard();
    const double shown = secondsShown();
    const bool closable = canClose();
    closeButton_->gameObject().setActive(closable);

    // Rounds up, so the count starts at the full number and shows 1 through the last second: 5 -
    // 4.2 = 0.8 reads as 1.
    const auto secondsLeft = [shown](double until) {
        return std::to_string(static_cast<int>(std::ceil(until - shown)));
    };
    if (kind_ == HouseAdKind::Rewarded) {
        countdown_->setText("Reward in " + secondsLeft(timings.rewardedSeconds));
    } else if (!closable) {
        countdown_->setText("Skip in " + secondsLeft(timings.interstitialCloseAfter));
    } else {
        // An interstitial counts down twice, first to its close control and then to its end: with
        // the default timings "Skip in 1" is followed by "Ends in 5".
        countdown_->setText("Ends in " + secondsLeft(timings.interstitialSeconds));
    }
    progressFill_->fillAmount = static_cast<float>(shown / lengthSeconds());

    // The product is cut to a whole step and wraps after the last key: at 2.5 s, 7.5 becomes 7,
    // and 7 % 7 lights key 0 again.
    const auto lit = static_cast<std::size_t>(shown * kKeyWalkRate) % whiteKeys_.size();
    for (std::size_t i = 0; i < whiteKeys_.size(); ++i)
        whiteKeys_[i]->tint = i == lit ? kBase : HouseAdLook::kWhite;
}

void HouseAdPanel::end(HouseAdEnd how) {
    showing_ = false;
    content_->setActive(false);
    // The panel is already free when the action runs, so the action may start the next ad from
    // inside. Taking the action out of the member first keeps that ad's own action from being
    // wiped, and lets this one run only once.
    EndAction action = std::exchange(onEnd_, {});
    // Also belongs before the call: afterwards it would erase the owner of an ad the action has
    // just started.
    adOwner_ = nullptr;
    if (action) action(how);
}

}  // namespace tonkerel
