#include "screens/song_cell_view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "engagement/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/text_fit.h"
#include "engine/render/text_metrics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "framework/text_format.h"
#include "gameplay/game_audio.h"
#include "gameplay/game_constants.h"
#include "progress/game_data_manager.h"
#include "progress/song.h"
#include "progress/song_catalogue.h"
#include "screens/avatar_image.h"
#include "screens/avatar_provider.h"
#include "screens/level_fetch.h"
#include "screens/main_menu_controller.h"
#include "screens/menu_palette.h"
#include "screens/song_list_controller.h"

namespace tonkerel {
namespace {

using namespace menu_palette;

using engine::Color;
using engine::GameObject;
using engine::Vec2;

using engine::rgb;

// Layout, in canvas units. The card keeps a margin inside the row so neighbours stay apart.
constexpr float kCardInsetX = 14.0f;
constexpr float kCardInsetY = 7.0f;
constexpr float kCardRadius = 26.0f;
constexpr float kEdge = 20.0f;
constexpr float kBadgeSize = 72.0f;
// The number's disc on the avatar's lower right corner.
constexpr float kCornerBadgeSize = 44.0f;
constexpr float kCornerBadgeInset = 6.0f;
// Of the badge's side: the number, and the number from 1000 up (both still readable on the
// smallest window).
constexpr float kNumberFontShare = 0.5f;
constexpr float kLongNumberFontShare = 0.44f;
constexpr float kTextLeft = kEdge + kBadgeSize + 20.0f;
constexpr float kPlaySize = 84.0f;
constexpr float kLoadingRingSize = kPlaySize - 10.0f;
constexpr float kLoadingRingStep = 2.6f;
constexpr float kShareFont = 21.0f;
constexpr float kGlyphFont = 30.0f;
// One sweep of the ring that cannot tell how far the answer is, filling then emptying.
constexpr double kSweepSeconds = 0.9;
constexpr Vec2 kAdButtonSize{138.0f, 60.0f};
constexpr float kHeartSize = 52.0f;
constexpr Vec2 kMoreSize{52.0f, 34.0f};
constexpr float kHeartRaised = 16.0f;
constexpr float kMoreY = -30.0f;
constexpr float kGap = 14.0f;
constexpr float kTitleY = 32.0f;
constexpr float kSingerY = -2.0f;
constexpr float kStarsY = -38.0f;
constexpr float kStarStep = 30.0f;
constexpr float kTitleFont = 32.0f;
constexpr float kTitleSmallestFont = 22.0f;
constexpr float kTitleShrinkStep = 2.0f;
constexpr float kSingerFont = 23.0f;
// The difficulty dots, just under the play control.
constexpr float kDifficultyY = -kPlaySize * 0.5f - 13.0f;
constexpr float kDifficultyFont = 20.0f;

// The two looks: element 0 locked, element 1 unlocked.
struct Look {
    Color cardTop;
    Color cardBottom;
    Color cardOutline;
    Color title;
    Color singer;
    Color score;
};
constexpr Look kLooks[2] = {
    {rgb(44, 47, 76), rgb(28, 30, 50), rgb(255, 255, 255, 0.08f), rgb(255, 255, 255, 0.5f),
     rgb(190, 198, 230, 0.38f), rgb(190, 198, 230, 0.38f)},
    {rgb(70, 84, 168), rgb(40, 46, 112), rgb(110, 236, 255, 0.42f), rgb(255, 255, 255),
     rgb(196, 210, 255, 0.78f), rgb(150, 226, 255, 0.85f)},
};
constexpr Color kStarEarned = rgb(255, 212, 84);
constexpr Color kStarDim = rgb(255, 255, 255, 0.16f);
constexpr Color kLockInk = rgb(208, 212, 236);
// The play control while its level is on its way: a quiet face under a bright ring.
constexpr Color kLoadingFace = rgb(84, 112, 168);
constexpr Color kLoadingInk = rgb(255, 255, 255);
constexpr Color kLoadingTrack = rgb(255, 255, 255, 0.16f);
// In the ring while the client cannot tell how far the answer has come.
constexpr const char* kDownloadGlyph = "\u2193";

engine::Text& label(GameObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size,
                    float fontSize, Color color,
                    engine::TextAlign align = engine::TextAlign::Center) {
    engine::Text& text = engine::UiBuilder::text(parent, name, anchor, at, size, fontSize, color);
    text.align = align;
    return text;
}

// A line of text that spans the card from the texts' left edge, `height` tall at `y`.
engine::Text& rowText(GameObject& card, const char* name, float y, float height, float fontSize) {
    engine::Text& text = label(card, name, {0.0f, 0.5f}, {kTextLeft, y}, {0.0f, height}, fontSize,
                               {1, 1, 1, 1}, engine::TextAlign::Left);
    engine::RectTransform& rect = *engine::RectTransform::of(text.gameObject());
    rect.setAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rect.pivot = {0.0f, 0.5f};
    return text;
}

void show(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}
template <class T>
void show(T* component, bool shown) {
    if (component) component->gameObject().setActive(shown);
}
void setText(engine::Text* text, std::string_view value) {
    if (text) text->setText(value);
}

// A padlock drawn from shapes: the shackle's ring half hidden behind the body.
void drawLock(GameObject& badge) {
    GameObject& shackle =
        engine::UiBuilder::place(badge, "Shackle", {0.5f, 0.5f}, {0.0f, 8.0f}, {26.0f, 30.0f});
    engine::UiImage& ring = engine::UiBuilder::gradient(shackle, {0, 0, 0, 0}, {0, 0, 0, 0}, 13.0f);
    ring.outlineColor = kLockInk;
    ring.outlineThickness = 5.0f;
    GameObject& body =
        engine::UiBuilder::place(badge, "Body", {0.5f, 0.5f}, {0.0f, -9.0f}, {38.0f, 28.0f});
    engine::UiBuilder::gradient(body, kLockInk, kLockInk * 0.82f, 6.0f).gradientBottom.a = 1.0f;
    GameObject& hole =
        engine::UiBuilder::place(body, "Keyhole", {0.5f, 0.5f}, {0.0f, 2.0f}, {9.0f, 9.0f});
    engine::UiBuilder::gradient(hole, rgb(40, 42, 66), rgb(40, 42, 66), 4.5f);
}

// A round or pill button with a gradient face and a light rim.
engine::Button& faceButton(GameObject& object, Color top, Color bottom, float radius) {
    engine::UiImage& face = engine::UiBuilder::gradient(object, top, bottom, radius);
    face.outlineColor = rgb(255, 255, 255, 0.75f);
    face.outlineThickness = 3.0f;
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(&face);
    return *button;
}

engine::UiImage& radialRing(GameObject& parent, const char* name, float size, Color color) {
    GameObject& object =
        engine::UiBuilder::place(parent, name, {0.5f, 0.5f}, {0.0f, 0.0f}, {size, size});
    engine::UiImage& ring = *object.addComponent<engine::UiImage>();
    ring.color = color;
    ring.fillMethod = engine::ImageFill::Radial;
    return ring;
}

// A band of rings over the play control, each a step inside the last so their ticks read as
// one segmented ring, a faint full band under it, and the share in figures.
void buildLoading(GameObject& play, SongCellView::Parts& parts) {
    const Vec2 size{kLoadingRingSize, kLoadingRingSize};
    parts.loading = &engine::UiBuilder::place(play, "Loading", {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    for (std::size_t i = 0; i < parts.loadingRing.size(); ++i) {
        const float ringSize = kLoadingRingSize - kLoadingRingStep * static_cast<float>(i);
        radialRing(*parts.loading, "Track", ringSize, kLoadingTrack);
        parts.loadingRing[i] = &radialRing(*parts.loading, "Ring", ringSize, kLoadingInk);
    }
    parts.loadingText =
        &label(*parts.loading, "Share", {0.5f, 0.5f}, {0.0f, 0.0f}, size, kShareFont, kLoadingInk);
    parts.loading->setActive(false);
}

// The number disc of the unlocked look and the padlock of the locked one, in the same spot.
void buildBadges(GameObject& card, SongCellView::Parts& parts) {
    const Vec2 at{kEdge + kBadgeSize * 0.5f, 0.0f};
    const Vec2 size{kBadgeSize, kBadgeSize};
    parts.numberBadge = &engine::UiBuilder::place(card, "NumberBadge", {0.0f, 0.5f}, at, size);
    engine::UiImage& disc =
        engine::UiBuilder::gradient(*parts.numberBadge, kCyan, kCyanDeep, kBadgeSize * 0.5f);
    disc.outlineColor = rgb(255, 255, 255, 0.55f);
    disc.outlineThickness = 2.0f;
    parts.number =
        &label(*parts.numberBadge, "Number", {0.5f, 0.5f}, {0.0f, 0.0f}, size, 30.0f, kInk);

    parts.lockBadge = &engine::UiBuilder::place(card, "LockBadge", {0.0f, 0.5f}, at, size);
    engine::UiImage& lockDisc = engine::UiBuilder::gradient(*parts.lockBadge, rgb(30, 32, 54),
                                                            rgb(20, 22, 38), kBadgeSize * 0.5f);
    lockDisc.outlineColor = rgb(255, 255, 255, 0.14f);
    lockDisc.outlineThickness = 2.0f;
    drawLock(*parts.lockBadge);
}

// The avatar in the badge's spot with the number's disc on its corner, and over a locked song's
// avatar a dim veil with the padlock.
void buildAvatarBadges(GameObject& card, SongCellView::Parts& parts) {
    const Vec2 at{kEdge + kBadgeSize * 0.5f, 0.0f};
    parts.avatar = &AvatarImage::build(card, "Avatar", {0.0f, 0.5f}, at, kBadgeSize);
    const float corner = kBadgeSize * 0.5f - kCornerBadgeInset;
    const Vec2 cornerSize{kCornerBadgeSize, kCornerBadgeSize};
    parts.numberBadge = &engine::UiBuilder::place(card, "NumberBadge", {0.0f, 0.5f},
                                                  {at.x + corner, -corner}, cornerSize);
    engine::UiImage& disc =
        engine::UiBuilder::gradient(*parts.numberBadge, kCyan, kCyanDeep, kCornerBadgeSize * 0.5f);
    disc.outlineColor = rgb(255, 255, 255, 0.8f);
    disc.outlineThickness = 2.0f;
    parts.number = &label(*parts.numberBadge, "Number", {0.5f, 0.5f}, {0.0f, 0.0f}, cornerSize,
                          kCornerBadgeSize * kNumberFontShare, kInk);

    const Vec2 size{kBadgeSize, kBadgeSize};
    parts.lockBadge = &engine::UiBuilder::place(card, "LockBadge", {0.0f, 0.5f}, at, size);
    engine::UiImage& veil = engine::UiBuilder::gradient(*parts.lockBadge, rgb(20, 22, 40, 0.62f),
                                                        rgb(20, 22, 40, 0.78f), kBadgeSize * 0.2f);
    veil.raycastTarget = false;
    drawLock(*parts.lockBadge);
}

// Where the difficulty dots step up, in taps a second (LevelDifficulty's figure).
constexpr float kDifficultySteps[SongCellView::kDifficultyDots - 1] = {1.8f, 2.4f, 3.0f, 3.8f};

// Title over singer, and the stars with the best score under them.
void buildTexts(GameObject& card, SongCellView::Parts& parts) {
    parts.title = &rowText(card, "Title", kTitleY, 42.0f, kTitleFont);
    parts.singer = &rowText(card, "Singer", kSingerY, 30.0f, kSingerFont);
    for (int i = 0; i < SongCellView::kStarCount; ++i) {
        static const char* names[SongCellView::kStarCount] = {"Star1", "Star2", "Star3"};
        const Vec2 at{kTextLeft + kStarStep * (static_cast<float>(i) + 0.5f) - 2.0f, kStarsY};
        engine::Text& star =
            label(card, names[i], {0.0f, 0.5f}, at, {kStarStep, kStarStep}, 28.0f, kStarDim);
        star.setText("\u2605");
        parts.stars[static_cast<std::size_t>(i)] = &star;
    }
    const float scoreLeft = kTextLeft + kStarStep * SongCellView::kStarCount + 10.0f;
    parts.bestScore = &label(card, "BestScore", {0.0f, 0.5f}, {scoreLeft, kStarsY}, {240.0f, 30.0f},
                             21.0f, kLooks[1].score, engine::TextAlign::Left);
    engine::RectTransform::of(parts.bestScore->gameObject())->pivot = {0.0f, 0.5f};
}

// On the right: the play control or the ad button, with the favourite mark beside them (the
// cell places the mark once it knows which control shows).
void buildControls(GameObject& card, SongCellView::Parts& parts) {
    GameObject& play =
        engine::UiBuilder::place(card, "ButtonPlay", {1.0f, 0.5f},
                                 {-kEdge - kPlaySize * 0.5f, 0.0f}, {kPlaySize, kPlaySize});
    parts.play = &faceButton(play, kCyan, kCyanDeep, kPlaySize * 0.5f);
    parts.play->disabledColor = kLoadingFace;
    // Nudged right: the triangle's weight sits left of its box.
    parts.playGlyph =
        &label(play, "Glyph", {0.5f, 0.5f}, {4.0f, 1.0f}, {kPlaySize, kPlaySize}, 38.0f, kInk);
    parts.playGlyph->setText("\u25B6");
    buildLoading(play, parts);

    GameObject& ad =
        engine::UiBuilder::place(card, "ButtonWatchAd", {1.0f, 0.5f},
                                 {-kEdge - kAdButtonSize.x * 0.5f, 0.0f}, kAdButtonSize);
    parts.watchAd = &faceButton(ad, kGold, kGoldDeep, kAdButtonSize.y * 0.5f);
    GameObject& adIcon =
        engine::UiBuilder::place(ad, "AdIcon", {0.0f, 0.5f}, {32.0f, 0.0f}, {38.0f, 38.0f});
    engine::UiBuilder::gradient(adIcon, kInk, kInk, 19.0f);
    label(adIcon, "Glyph", {0.5f, 0.5f}, {2.0f, 0.0f}, {38.0f, 38.0f}, 20.0f, kGold)
        .setText("\u25B6");
    parts.adCounter =
        &label(ad, "AdCounter", {0.5f, 0.5f}, {20.0f, 0.0f}, {80.0f, 50.0f}, 30.0f, kInk);
    // Under whichever control shows (the cell moves it across), where the score's line has no
    // room left.
    parts.difficulty =
        &label(card, "Difficulty", {1.0f, 0.5f}, {-kEdge - kPlaySize * 0.5f, kDifficultyY},
               {kAdButtonSize.x, 24.0f}, kDifficultyFont, kGold);

    const Vec2 heartSize{kHeartSize, kHeartSize};
    GameObject& heart =
        engine::UiBuilder::place(card, "ToggleFavourite", {1.0f, 0.5f}, {0.0f, 0.0f}, heartSize);
    engine::Text& hollow = *heart.addComponent<engine::Text>();
    hollow.setText("\u2661");
    hollow.fontSize = 42.0f;
    hollow.color = rgb(255, 255, 255, 0.45f);
    hollow.raycastTarget = true;
    engine::Text& filled =
        label(heart, "Mark", {0.5f, 0.5f}, {0.0f, 0.0f}, heartSize, 42.0f, rgb(255, 96, 146));
    filled.setText("\u2665");
    parts.favourite = heart.addComponent<engine::Toggle>();
    parts.favourite->setCheckmark(&filled);

    GameObject& more =
        engine::UiBuilder::place(card, "ButtonSongMenu", {1.0f, 0.5f}, {0.0f, 0.0f}, kMoreSize);
    engine::Text& dots = *more.addComponent<engine::Text>();
    dots.setText("\u22EF");
    dots.fontSize = 34.0f;
    dots.color = rgb(255, 255, 255, 0.6f);
    dots.raycastTarget = true;
    parts.more = more.addComponent<engine::Button>();
    parts.more->setTargetGraphic(&dots);
}

}  // namespace

int SongCellView::difficultyDots(float difficulty) {
    if (difficulty <= 0) return 0;
    const auto* past =
        std::upper_bound(std::begin(kDifficultySteps), std::end(kDifficultySteps), difficulty);
    return 1 + static_cast<int>(past - std::begin(kDifficultySteps));
}

SongCellView::Progress SongCellView::readProgress(const GameDataManager& hub, const Song& song) {
    Progress progress;
    progress.stars = hub.getHighScoreStar(song.id);
    progress.bestScore = hub.getHighScore(song.id);
    progress.unlocked = hub.isSongUnlock(song.id);
    progress.adsNeeded = SongCatalogue::getNumberAdsNeedToUnLock(hub.getTotalNumberSongUnlock());
    progress.adsLeft = song.unlock ? 0 : progress.adsNeeded - hub.getNumberAdsOfSong(song.id);
    progress.favourite = hub.isFavoriteSong(song.id);
    return progress;
}

SongCellView& SongCellView::build(GameObject& parent, const std::string& name, bool withAvatar) {
    GameObject& root = engine::UiBuilder::fill(parent, name);
    GameObject& card = parent.scene().createObject("Card", &root);
    engine::RectTransform& cardRect = engine::RectTransform::ensure(card);
    cardRect.stretchToFill();
    cardRect.sizeDelta = {-2.0f * kCardInsetX, -2.0f * kCardInsetY};

    Parts parts;
    parts.card =
        &engine::UiBuilder::gradient(card, kLooks[1].cardTop, kLooks[1].cardBottom, kCardRadius);
    parts.card->outlineThickness = 2.0f;
    if (withAvatar) {
        buildAvatarBadges(card, parts);
    } else {
        buildBadges(card, parts);
    }
    buildTexts(card, parts);
    buildControls(card, parts);
    SongCellView& cell = *root.addComponent<SongCellView>();
    cell.setParts(parts);
    return cell;
}

void SongCellView::setParts(const Parts& parts) {
    parts_ = parts;
    engine::Handle<SongCellView> self(this);
    if (parts_.play) {
        parts_.play->onClick.addListener([self] {
            if (self) self->Play();
        });
    }
    if (parts_.watchAd) {
        parts_.watchAd->onClick.addListener([self] {
            if (self) self->viewAdsToUnlock();
        });
    }
    if (parts_.more) {
        parts_.more->onClick.addListener([self] {
            if (self && self->services_ && self->services_->openSongMenu)
                self->services_->openSongMenu(self->songId_);
        });
    }
    // The click has flipped the mark already; the store follows it.
    if (parts_.favourite) {
        parts_.favourite->onValueChanged.addListener([self](bool) {
            if (self) self->toggleLikeSong();
        });
    }
    fittedWidth_ = -1.0f;
    applyLook();
    layOutTexts();
}

void SongCellView::setServices(const Services* services) {
    if (services_ == services) return;
    services_ = services;
    applyLook();
    layOutTexts();
}

void SongCellView::updateInfo(const Song& song, const Progress& progress, int number) {
    songId_ = song.id;
    fullTitle_ = song.songName;
    fullSinger_ = song.singer;
    adsNeeded_ = progress.adsNeeded;
    if (number > 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", number);
        setText(parts_.number, digits);
    } else {
        setText(parts_.number, "\u266A");
    }
    if (parts_.number) {
        const engine::RectTransform* badge =
            parts_.numberBadge ? engine::RectTransform::of(*parts_.numberBadge) : nullptr;
        const float side = badge ? badge->size().y : kBadgeSize;
        parts_.number->fontSize = side * (number >= 1000 ? kLongNumberFontShare : kNumberFontShare);
    }
    showStars(progress.stars);
    showBestScore(progress.bestScore);
    showDifficulty(song.difficulty);
    if (parts_.favourite) parts_.favourite->setIsOnWithoutNotify(progress.favourite);
    // The unlock screen pops its card in by scale; a refilled cell starts whole.
    for (GameObject* badge : {parts_.numberBadge, parts_.lockBadge}) {
        if (badge) badge->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    }
    if (parts_.avatar) {
        if (const AvatarProvider* avatars = AvatarProvider::instance())
            parts_.avatar->show(avatars->getAvatar(songId_));
    }
    setLockState(progress.unlocked, progress.adsLeft);
    showLoading();
}

void SongCellView::updateInfo(const Song& song, const GameDataManager& hub, int number) {
    updateInfo(song, readProgress(hub, song), number);
}

void SongCellView::setLockState(bool unlocked, int adsLeft) {
    unlocked_ = unlocked;
    char counter[16];
    std::snprintf(counter, sizeof counter, "x%d", adsLeft);
    setText(parts_.adCounter, counter);
    showBestScore(bestScore_);
    applyLook();
    layOutTexts();
}

// A cell that comes back into sight shows the stars as stored now.
void SongCellView::onEnable() {
    if (services_ && services_->hub && !songId_.empty())
        showStars(services_->hub->getHighScoreStar(songId_));
}

void SongCellView::showStars(int stars) {
    for (int i = 0; i < kStarCount; ++i) {
        engine::Text* star = parts_.stars[static_cast<std::size_t>(i)];
        if (star) star->color = i < stars ? kStarEarned : kStarDim;
    }
}

void SongCellView::showBestScore(int bestScore) {
    bestScore_ = bestScore;
    if (bestScore > 0) {
        setText(parts_.bestScore, "Best " + TextFormat::ThousandsText(bestScore));
    } else {
        setText(parts_.bestScore, unlocked_ ? "Not played yet" : "Locked");
    }
    if (loadingShown_) setText(parts_.bestScore, "Downloading\u2026");
}

void SongCellView::showDifficulty(float difficulty) {
    if (!parts_.difficulty) return;
    const int filled = difficultyDots(difficulty);
    std::string dots;
    if (filled > 0) {
        for (int i = 0; i < kDifficultyDots; ++i)
            dots += i < filled ? "\u25CF" : "\u25CB";
    }
    parts_.difficulty->setText(dots);
}

void SongCellView::showLoading() {
    const LevelFetch* levels = services_ ? services_->levels : nullptr;
    const bool loading = levels && !songId_.empty() && levels->isFetching(songId_);
    if (loading != loadingShown_) {
        loadingShown_ = loading;
        shownPercent_ = kNothingShown;
        show(parts_.loading, loading);
        show(parts_.playGlyph, !loading);
        if (parts_.play) parts_.play->setInteractable(!loading);
        showBestScore(bestScore_);
        applyLook();
    }
    if (!loading) return;
    const float share = levels->progress(songId_);
    if (share >= 0.0f) {
        fillRing(std::max(share, 1.0f / engine::UiImage::kRadialTicks), false);
        const int percent = static_cast<int>(std::lround(share * 100.0f));
        if (percent != shownPercent_ && parts_.loadingText) {
            char figures[8];
            std::snprintf(figures, sizeof figures, "%d%%", percent);
            parts_.loadingText->setText(figures);
            parts_.loadingText->fontSize = kShareFont;
        }
        shownPercent_ = percent;
        return;
    }
    // Fills clockwise from the top, then empties the same way round.
    const double phase = std::fmod(engine().time().realtimeSinceStartup() / kSweepSeconds, 2.0);
    fillRing(static_cast<float>(phase < 1.0 ? phase : 2.0 - phase), phase >= 1.0);
    if (shownPercent_ != kShareUnknown && parts_.loadingText) {
        parts_.loadingText->setText(kDownloadGlyph);
        parts_.loadingText->fontSize = kGlyphFont;
    }
    shownPercent_ = kShareUnknown;
}

void SongCellView::fillRing(float amount, bool fromEnd) {
    for (engine::UiImage* ring : parts_.loadingRing) {
        if (!ring) continue;
        ring->fillAmount = amount;
        ring->fillFromEnd = fromEnd;
    }
}

void SongCellView::applyLook() {
    const Look& look = kLooks[unlocked_ ? 1 : 0];
    if (parts_.card) {
        parts_.card->color = look.cardTop;
        parts_.card->gradientBottom = look.cardBottom;
        parts_.card->outlineColor = look.cardOutline;
    }
    if (parts_.title) parts_.title->color = look.title;
    if (parts_.singer) parts_.singer->color = look.singer;
    if (parts_.bestScore) parts_.bestScore->color = loadingShown_ ? kCyan : look.score;
    if (parts_.difficulty) parts_.difficulty->color = unlocked_ ? kGold : look.score;
    const bool controls = services_ != nullptr;
    show(parts_.numberBadge, unlocked_);
    show(parts_.lockBadge, !unlocked_);
    show(parts_.play, unlocked_ && controls);
    show(parts_.watchAd, !unlocked_ && controls);
    show(parts_.favourite, controls);
    show(parts_.more, unlocked_ && controls && services_->openSongMenu);
}

// The texts run from the badge to whichever controls show on the right.
void SongCellView::layOutTexts() {
    float right = kEdge;
    float controlWidth = kPlaySize;
    if (parts_.play && parts_.play->gameObject().activeSelf()) right += kPlaySize + kGap;
    if (parts_.watchAd && parts_.watchAd->gameObject().activeSelf()) {
        right += kAdButtonSize.x + kGap;
        controlWidth = kAdButtonSize.x;
    }
    if (auto* dots = parts_.difficulty ? engine::RectTransform::of(parts_.difficulty->gameObject())
                                       : nullptr)
        dots->setAnchoredPosition({-kEdge - controlWidth * 0.5f, kDifficultyY});
    // The song's menu control sits under the heart, so the title keeps its room.
    const bool more = parts_.more && parts_.more->gameObject().activeSelf();
    if (parts_.favourite && parts_.favourite->gameObject().activeSelf()) {
        if (auto* heart = engine::RectTransform::of(parts_.favourite->gameObject()))
            heart->setAnchoredPosition({-right - kHeartSize * 0.5f, more ? kHeartRaised : 0.0f});
        if (auto* rect = more ? engine::RectTransform::of(parts_.more->gameObject()) : nullptr)
            rect->setAnchoredPosition({-right - kHeartSize * 0.5f, kMoreY});
        right += kHeartSize + kGap;
    }
    for (engine::Text* text : {parts_.title, parts_.singer}) {
        if (!text) continue;
        if (auto* rect = engine::RectTransform::of(text->gameObject()))
            rect->sizeDelta.x = -(kTextLeft + right);
    }
    fitTexts();
}

float SongCellView::textWidth() const {
    if (!parts_.title) return 0.0f;
    const auto* rect = engine::RectTransform::of(parts_.title->gameObject());
    return rect ? rect->size().x : 0.0f;
}

void SongCellView::fitTexts() {
    static const engine::ApproxTextMetrics approx;
    const engine::TextMetrics& metrics = metrics_ ? *metrics_ : approx;
    fittedWidth_ = textWidth();
    if (parts_.title) fitTitle(metrics);
    if (parts_.singer) {
        engine::TextFit::fit(fullSinger_, parts_.singer->fontSize, fittedWidth_, 0.0f, metrics,
                             fitBuffer_);
        parts_.singer->setText(fitBuffer_);
    }
}

// A title a little too long for its row is set smaller rather than cut: most titles then show
// whole; only the longest lose their end.
void SongCellView::fitTitle(const engine::TextMetrics& metrics) {
    float size = kTitleFont;
    while (!engine::TextFit::fit(fullTitle_, size, fittedWidth_, 0.0f, metrics, fitBuffer_) &&
           size - kTitleShrinkStep >= kTitleSmallestFont)
        size -= kTitleShrinkStep;
    parts_.title->fontSize = size;
    parts_.title->setText(fitBuffer_);
}

// A cell made before its row was placed, or a window that changed size, fits again.
void SongCellView::lateUpdate() {
    if (textWidth() != fittedWidth_) fitTexts();
    showLoading();
}

// The controls.

void SongCellView::Play() {
    if (!unlocked_ || songId_.empty() || !services_ || loadingShown_) return;
    // The play control is a button: the button melody has already sounded for it.
    if (services_->levels) {
        services_->levels->playSong(songId_, true);
    } else {
        toast(LevelFetch::kDownloadFailToast);
    }
    showLoading();
}

void SongCellView::DownloadSong() {
    if (songId_.empty() || !services_) return;
    if (services_->levels) {
        services_->levels->fetch(songId_, true, {});
    } else {
        toast(LevelFetch::kDownloadFailToast);
    }
    showLoading();
}

void SongCellView::toggleLikeSong() {
    if (songId_.empty() || !services_ || !services_->hub) return;
    GameDataManager& hub = *services_->hub;
    const bool was = hub.isFavoriteSong(songId_);
    if (parts_.favourite) parts_.favourite->setIsOnWithoutNotify(!was);
    hub.setFavoriteSong(songId_, was ? 0 : 1);
    clickSound();
    toast(was ? kFavouriteRemovedToast : kFavouriteAddedToast);
}

void SongCellView::viewAdsToUnlock() {
    if (unlocked_ || songId_.empty() || !services_) return;
    const std::string songId = songId_;
    const int adsNeeded = adsNeeded_;
    // Test builds unlock without watching anything.
    if (GameConstants::debug) {
        rewardStep(songId, adsNeeded);
        return;
    }
    engine::Handle<SongCellView> self(this);
    auto onReward = [self, songId, adsNeeded] {
        if (self) self->rewardStep(songId, adsNeeded);
    };
    auto onFail = [showToast = services_->showToast] {
        engine::Log::info("No ads avaiable now");
        if (showToast) showToast(kNoAdsToast);
    };
    if (services_->showRewardedAd) {
        services_->showRewardedAd(std::move(onReward), std::move(onFail));
    } else if (AdsManager* ads = AdsManager::instance()) {
        ads->ShowRewardedAd(std::move(onReward), std::move(onFail));
    } else {
        onFail();
    }
}

void SongCellView::rewardStep(const std::string& songId, int adsNeeded) {
    if (!services_ || !services_->hub) return;
    GameDataManager& hub = *services_->hub;
    const int watched = hub.getNumberAdsOfSong(songId);
    hub.setNumberAdsOfSong(songId, watched + 1);
    const int left = adsNeeded - watched - 1;
    // The row may show another song by now; only its own row changes look.
    const bool ownRow = songId == songId_;
    if (left > 0) {
        if (ownRow) setLockState(false, left);
        // Each ad short of the unlock buys one play of the song as it is.
        if (services_->levels) {
            services_->levels->playSong(songId, false);
        } else {
            toast(LevelFetch::kDownloadFailToast);
        }
        if (ownRow) showLoading();
        return;
    }
    hub.setSongStatus(songId, 1);
    hub.setLastSongsUnlock(songId);
    hub.countTotalNumberSongUnlock();
    if (ownRow) setLockState(true, left);
    if (MainMenuController* menu = services_->menu) {
        menu->setUnlockSongId(songId);
        menu->checkAndShowUnlockSong();
    }
    if (SongListController* list = services_->songList)
        list->loadListSong(list->currentListType(), true);
}

void SongCellView::toast(const std::string& text) const {
    if (services_ && services_->showToast) services_->showToast(text);
}

void SongCellView::clickSound() const {
    if (services_ && services_->audio) services_->audio->playButtonClick();
}

}  // namespace tonkerel
