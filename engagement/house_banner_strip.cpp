#include "engagement/house_banner_strip.h"

#include <utility>

#include "engagement/house_ad_look.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "gameplay/game_constants.h"

namespace tonkerel {
namespace {

constexpr engine::Color kBase = GameConstants::kColorBase;

}  // namespace

HouseBannerStrip::HouseBannerStrip(std::shared_ptr<const HouseAdContext> context,
                                   BannerPosition position)
    : context_(std::move(context)), calls_(*context_->routines) {
    build(position);
    applyVisibility();
}

HouseBannerStrip::~HouseBannerStrip() {
    if (engine::GameObject* canvas = canvas_.get()) canvas->scene().destroy(*canvas);
}

void HouseBannerStrip::build(BannerPosition position) {
    engine::GameObject& canvas = context_->scene->createObject("HouseBanner");
    HouseAdLook::makeCanvas(canvas, kSortOrder);
    canvas_ = &canvas;
    const bool top = position == BannerPosition::Top;
    engine::GameObject& strip = context_->scene->createObject("Strip", &canvas);
    strip_ = &strip;
    engine::RectTransform& rect = engine::RectTransform::ensure(strip);
    rect.setAnchors({0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f});
    rect.pivot = {0.5f, top ? 1.0f : 0.0f};
    rect.sizeDelta = {0.0f, kHeight};
    rect.setAnchoredPosition({0.0f, 0.0f});
    auto* bar = strip.addComponent<engine::UiImage>();
    bar->gradient = true;
    bar->color = {0.11f, 0.12f, 0.21f, 1.0f};
    bar->gradientBottom = {0.04f, 0.04f, 0.09f, 1.0f};

    // The accent line runs along the edge that faces the game.
    engine::GameObject& line = context_->scene->createObject("Accent", &strip);
    engine::RectTransform& lineRect = engine::RectTransform::ensure(line);
    lineRect.setAnchors({0.0f, top ? 0.0f : 1.0f}, {1.0f, top ? 0.0f : 1.0f});
    lineRect.pivot = {0.5f, top ? 0.0f : 1.0f};
    lineRect.sizeDelta = {0.0f, 4.0f};
    lineRect.setAnchoredPosition({0.0f, 0.0f});
    line.addComponent<engine::UiImage>()->color = kBase;

    engine::UiImage& badge =
        HouseAdLook::panel(strip, "Badge", {0.0f, 0.5f}, {70.0f, 0.0f}, {64.0f, 64.0f}, 16.0f,
                           kBase, {0.22f, 0.48f, 0.95f, 1.0f});
    HouseAdLook::label(badge.gameObject(), "Note", {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f},
                       42.0f, HouseAdLook::kInk, "\u266A");
    engine::Text& text = HouseAdLook::label(strip, "Text", {0.0f, 0.5f}, {500.0f, 0.0f},
                                            {740.0f, 60.0f}, 40.0f, HouseAdLook::kWhite, kText);
    text.align = engine::TextAlign::Left;
    engine::UiImage& tag = HouseAdLook::panel(strip, "AdTag", {1.0f, 0.5f}, {-64.0f, 0.0f},
                                              {72.0f, 42.0f}, 10.0f, HouseAdLook::kGold);
    HouseAdLook::label(tag.gameObject(), "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {72.0f, 42.0f}, 36.0f,
                       HouseAdLook::kInk, "Ad");
}

void HouseBannerStrip::load(const AdRequest& /*request*/) {
    calls_.post([this] { finishLoad(); });
}

void HouseBannerStrip::finishLoad() {
    if (!context_->initialised) {
        if (handlers_.failedToLoad) handlers_.failedToLoad("Not initialised");
        return;
    }
    if (context_->behaviour == HouseAdBehaviour::NoFill) {
        if (handlers_.failedToLoad) handlers_.failedToLoad("No fill");
        return;
    }
    loaded_ = true;
    applyVisibility();
    if (handlers_.loaded) handlers_.loaded();
}

void HouseBannerStrip::show() {
    shown_ = true;
    applyVisibility();
}

void HouseBannerStrip::hide() {
    shown_ = false;
    applyVisibility();
}

bool HouseBannerStrip::isVisible() const {
    const engine::GameObject* strip = strip_.get();
    return strip && strip->activeInHierarchy();
}

void HouseBannerStrip::applyVisibility() {
    if (engine::GameObject* strip = strip_.get()) strip->setActive(loaded_ && shown_);
}

}  // namespace tonkerel
