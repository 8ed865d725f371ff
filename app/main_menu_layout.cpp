#include "app/main_menu_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_builder.h"
#include "screens/menu_palette.h"
#include "screens/menu_tab.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {
namespace {

using namespace menu_palette;

using engine::Color;
using engine::GameObject;
using engine::rgb;
using engine::UiBuilder;
using engine::Vec2;

constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kBarTop = rgb(30, 34, 84);
constexpr Color kBarBottom = rgb(12, 14, 38);
// The two tabs on the bottom bar.
constexpr Vec2 kTabSize{268.0f, 62.0f};
constexpr float kTabY = 46.0f;
constexpr float kTabFont = 27.0f;

// A full-screen card over a dim backdrop that takes every touch.
GameObject& card(GameObject& canvas, const char* name, Vec2 size) {
    GameObject& root = UiBuilder::fill(canvas, name);
    GameObject& backdrop = UiBuilder::fill(root, "Backdrop");
    backdrop.addComponent<engine::UiImage>()->color = {0.0f, 0.01f, 0.04f, 0.7f};
    GameObject& face = UiBuilder::place(root, "Card", kMiddle, {0.0f, 20.0f}, size);
    engine::UiImage& image = UiBuilder::gradient(face, rgb(64, 74, 160), rgb(30, 34, 92), 34.0f);
    image.outlineColor = rgb(140, 248, 255, 0.55f);
    image.outlineThickness = 3.0f;
    root.setActive(false);
    return face;
}

}  // namespace

engine::Button& MainMenuLayout::pill(GameObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size,
                                     const char* text, bool bright, engine::Text** label, float fontShare) {
    GameObject& object = UiBuilder::place(parent, name, anchor, at, size);
    engine::UiImage& face = bright ? UiBuilder::gradient(object, kCyan, kCyanDeep, size.y / 2.0f)
                                   : UiBuilder::gradient(object, kGlass, kGlass, size.y / 2.0f);
    face.outlineColor = bright ? rgb(255, 255, 255, 0.85f) : kGlassEdge;
    face.outlineThickness = 2.0f;
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(&face);
    engine::Text& caption =
        UiBuilder::text(object, "Label", kMiddle, {0.0f, 0.0f}, size, size.y * fontShare, bright ? kInk : kWhite, text);
    if (label) *label = &caption;
    return *button;
}

MainMenuLayout MainMenuLayout::build(engine::GameObject& canvas) {
    MainMenuLayout layout;
    layout.buildTopBar(canvas);
    layout.buildBottomBar(canvas);
    layout.buildTutorial(canvas);
    layout.buildBannedNotice(canvas);
    layout.buildUpdateNotice(canvas);
    return layout;
}

void MainMenuLayout::buildTopBar(engine::GameObject& canvas) {
    topBar = &canvas.scene().createObject("MenuTopBar", &canvas);
    engine::RectTransform::ensure(*topBar).stretchAcrossTop(80.0f);
    // The purse sits in the header's corners, clear of the title.
    GameObject& diamonds = UiBuilder::place(*topBar, "Diamonds", kTopLeft, {84.0f, -36.0f}, {136.0f, 48.0f});
    UiBuilder::gradient(diamonds, rgb(10, 12, 40, 0.55f), rgb(10, 12, 40, 0.55f), 24.0f).raycastTarget = false;
    UiBuilder::text(diamonds, "Icon", {0.0f, 0.5f}, {26.0f, 0.0f}, {40.0f, 40.0f}, 28.0f, kCyan, "\u25c6");
    diamondCount = &UiBuilder::text(diamonds, "Count", {0.0f, 0.5f}, {82.0f, 0.0f}, {80.0f, 40.0f}, 26.0f, kWhite, "x0");
    GameObject& balls = UiBuilder::place(*topBar, "Balls", kTopRight, {-150.0f, -36.0f}, {120.0f, 48.0f});
    freePianoButton = &pill(*topBar, "ButtonFreePiano", kTopLeft, {212.0f, -36.0f}, {96.0f, 48.0f}, "\u266a Piano", false, nullptr, 0.46f);
    settingsButton = &pill(*topBar, "ButtonSettings", kTopLeft, {320.0f, -36.0f}, {108.0f, 48.0f}, "Settings", false, nullptr, 0.46f);
    UiBuilder::gradient(balls, rgb(10, 12, 40, 0.55f), rgb(10, 12, 40, 0.55f), 24.0f).raycastTarget = false;
    UiBuilder::text(balls, "Icon", {0.0f, 0.5f}, {26.0f, 0.0f}, {40.0f, 40.0f}, 28.0f, kGold, "\u25cf");
    ballCount = &UiBuilder::text(balls, "Count", {0.0f, 0.5f}, {76.0f, 0.0f}, {70.0f, 40.0f}, 26.0f, kWhite, "x0");
    shopButton = &pill(*topBar, "ButtonShop", kTopRight, {-48.0f, -36.0f}, {76.0f, 48.0f}, "Shop", true, nullptr, 0.46f);
}

void MainMenuLayout::buildBottomBar(engine::GameObject& canvas) {
    bottomBar = &canvas.scene().createObject("MenuBottomBar", &canvas);
    engine::RectTransform& rect = engine::RectTransform::ensure(*bottomBar);
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.pivot = {0.5f, 0.0f};
    rect.sizeDelta = {0.0f, kBottomBarHeight};
    rect.setAnchoredPosition({0.0f, kBannerRoom});
    UiBuilder::gradient(*bottomBar, kBarTop, kBarBottom);
    GameObject& edge = UiBuilder::place(*bottomBar, "Edge", {0.5f, 1.0f}, {0.0f, -1.0f}, {640.0f, 2.0f});
    UiBuilder::gradient(edge, rgb(140, 248, 255, 0.5f), rgb(140, 248, 255, 0.5f)).raycastTarget = false;

    engine::ToggleGroup* group = bottomBar->addComponent<engine::ToggleGroup>();
    allSongsTab = &MenuTab::build(*bottomBar, "TabAllSongs", {-140.0f, -kTabY}, kTabSize, kTabFont,
                                  "All songs", *group);
    favouritesTab = &MenuTab::build(*bottomBar, "TabFavourites", {140.0f, -kTabY}, kTabSize,
                                    kTabFont, "\u2665 Favourites", *group);

    const Vec2 size{144.0f, 52.0f};
    const float kSmallFont = 0.4f;
    const float y = -128.0f;
    musicButton = &pill(*bottomBar, "ButtonMusic", {0.5f, 1.0f}, {-228.0f, y}, size, "Music: On", false, &musicLabel, kSmallFont);
    soundButton = &pill(*bottomBar, "ButtonSound", {0.5f, 1.0f}, {-76.0f, y}, size, "Sound: On", false, &soundLabel, kSmallFont);
    tutorialButton = &pill(*bottomBar, "ButtonTutorial", {0.5f, 1.0f}, {76.0f, y}, size, "How to play", false, nullptr, kSmallFont);
    leaderboardButton = &pill(*bottomBar, "ButtonLeaderboard", {0.5f, 1.0f}, {228.0f, y}, size, "Ranks", false, nullptr, kSmallFont);
}

void MainMenuLayout::buildTutorial(engine::GameObject& canvas) {
    GameObject& face = card(canvas, "TutorialView", {560.0f, 640.0f});
    tutorialView = face.parent();
    UiBuilder::text(face, "Title", {0.5f, 1.0f}, {0.0f, -70.0f}, {500.0f, 70.0f}, 50.0f, kWhite, "How to play");
    static const char* const lines[] = {"Tap each dark tile as it reaches the bottom.",
                                        "Hold a long tile until it is full.",
                                        "Never tap an empty lane beside a row.",
                                        "Every song pass gets faster. Keep going!"};
    for (int i = 0; i < 4; ++i) {
        UiBuilder::text(face, "Line", {0.5f, 1.0f}, {0.0f, -160.0f - 62.0f * static_cast<float>(i)}, {500.0f, 56.0f},
                        23.0f, rgb(214, 224, 255), lines[i]);
    }
    closeTutorial = &pill(face, "ButtonCloseTutorial", {0.5f, 0.0f}, {0.0f, 150.0f}, {260.0f, 76.0f}, "Got it", true);
    moreGamesButton = &pill(face, "ButtonMoreGames", {0.5f, 0.0f}, {-120.0f, 60.0f}, {210.0f, 56.0f}, "More games", false);
    supportButton = &pill(face, "ButtonSupport", {0.5f, 0.0f}, {120.0f, 60.0f}, {210.0f, 56.0f}, "Support", false);
}

void MainMenuLayout::buildBannedNotice(engine::GameObject& canvas) {
    GameObject& face = card(canvas, "BannedNotice", {560.0f, 400.0f});
    bannedNotice = face.parent();
    UiBuilder::text(face, "Title", {0.5f, 1.0f}, {0.0f, -62.0f}, {500.0f, 64.0f}, 40.0f, kGold, "Account suspended");
    bannedMessage = &UiBuilder::text(face, "Message", {0.5f, 1.0f}, {0.0f, -168.0f}, {470.0f, 120.0f}, 26.0f,
                                     rgb(214, 224, 255));
    bannedMessage->wrap = true;
    bannedSupport =
        &pill(face, "ButtonBannedSupport", {0.5f, 0.0f}, {0.0f, 72.0f}, {300.0f, 76.0f}, "Contact support", true);
}

void MainMenuLayout::buildUpdateNotice(engine::GameObject& canvas) {
    GameObject& face = card(canvas, "UpdateNotice", {560.0f, 400.0f});
    updateNotice = face.parent();
    UiBuilder::text(face, "Title", {0.5f, 1.0f}, {0.0f, -62.0f}, {500.0f, 64.0f}, 40.0f, kCyan, "Update needed");
    updateMessage = &UiBuilder::text(face, "Message", {0.5f, 1.0f}, {0.0f, -168.0f}, {470.0f, 120.0f}, 26.0f,
                                     rgb(214, 224, 255));
    updateMessage->wrap = true;
    updateButton = &pill(face, "ButtonUpdate", {0.5f, 0.0f}, {0.0f, 72.0f}, {300.0f, 76.0f}, "Update now", true);
}

}  // namespace tonkerel
