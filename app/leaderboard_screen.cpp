#include "app/leaderboard_screen.h"

#include "app/main_menu_layout.h"
#include "backend/backend_game_service.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "screens/menu_palette.h"
#include "screens/menu_tab.h"
#include "screens/rank_info_row.h"

namespace tonkerel {
namespace {

using namespace menu_palette;

using engine::Color;
using engine::GameObject;
using engine::UiBuilder;
using engine::Vec2;

using engine::rgb;

// Layout, in canvas units down from the top (rows) or up from the bottom (the refresh control).
constexpr float kHeaderHeight = 150.0f;
constexpr float kTabsY = 180.0f;
constexpr Vec2 kTabSize{184.0f, 58.0f};
constexpr float kTabSpacing = 196.0f;
constexpr float kTabFont = 26.0f;
constexpr float kBoardY = 250.0f;
constexpr Vec2 kBoardSize{604.0f, 64.0f};
constexpr float kArrowSize = 52.0f;
constexpr float kListTop = 290.0f;
constexpr float kRowHeight = 60.0f;
constexpr float kHeadingHeight = 36.0f;
constexpr float kBadgeSize = 124.0f;
constexpr Vec2 kRefreshSize{250.0f, 58.0f};
// The bottom keeps clear of the banner the menu leaves room for.
constexpr float kBannerRoom = MainMenuLayout::kBannerRoom;
constexpr float kRefreshY = kBannerRoom + 38.0f;

constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Color kWhite = rgb(255, 255, 255);

constexpr std::array<const char*, 3> kTabCaptions{"\u266B  Song", "World", "Country"};

engine::UiImage& rimmed(engine::UiImage& image, Color rim, float thickness) {
    image.outlineColor = rim;
    image.outlineThickness = thickness;
    return image;
}

engine::Button& pressable(GameObject& object, engine::UiImage& face) {
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(&face);
    return *button;
}

// A round glassy control with a glyph: the close control and the song's arrows.
engine::Button& roundControl(GameObject& parent, const char* name, Vec2 anchor, Vec2 at, float size,
                             const char* glyph, float glyphSize) {
    GameObject& object = UiBuilder::place(parent, name, anchor, at, {size, size});
    engine::UiImage& face = rimmed(UiBuilder::gradient(object, rgb(255, 255, 255, 0.14f),
                                                       rgb(255, 255, 255, 0.05f), size * 0.5f),
                                   rgb(255, 255, 255, 0.4f), 3.0f);
    UiBuilder::text(object, "Glyph", kMiddle, {0.0f, 1.0f}, {size, size}, glyphSize,
                    rgb(255, 255, 255, 0.9f), glyph);
    return pressable(object, face);
}

// A slot of `height` whose top is `top` units under the parent's top edge, with a row in it.
RankInfoRow& rowAt(GameObject& parent, const char* name, float top) {
    GameObject& slot = UiBuilder::place(parent, name, kTop, {0.0f, -top - kRowHeight * 0.5f},
                                        {640.0f, kRowHeight});
    return RankInfoRow::build(slot);
}

// The header: the title and the close control.
void buildHeader(GameObject& root, LeaderboardScreen& screen) {
    GameObject& header = UiBuilder::object(root, "Header");
    engine::RectTransform::of(header)->stretchAcrossTop(kHeaderHeight);
    UiBuilder::gradient(header, kBackTop, kBackMiddle);
    UiBuilder::text(header, "TitleShadow", kTop, {0.0f, -83.0f}, {520.0f, 96.0f}, 66.0f,
                    rgb(8, 10, 34, 0.55f), LeaderboardScreen::kTitle);
    UiBuilder::text(header, "Title", kTop, {0.0f, -78.0f}, {520.0f, 96.0f}, 66.0f, kWhite,
                    LeaderboardScreen::kTitle);
    // A gold star either side of the title, as on the unlock card.
    for (const float x : {-130.0f, 130.0f}) {
        UiBuilder::text(header, "Star", kTop, {x, -80.0f}, {48.0f, 48.0f}, 40.0f, kGold, "\u2605");
    }
    screen.close = &roundControl(header, LeaderboardScreen::kCloseName, {1.0f, 1.0f},
                                 {-56.0f, -62.0f}, 76.0f, "\u2715", 36.0f);
}

// The board's name between the song's arrows.
engine::Text& buildBoardLine(GameObject& body, LeaderboardScreen& screen, GameObject*& songPicker) {
    GameObject& line = UiBuilder::place(body, "BoardLine", kTop, {0.0f, -kBoardY}, kBoardSize);
    rimmed(UiBuilder::gradient(line, rgb(8, 10, 34, 0.55f), rgb(8, 10, 34, 0.35f),
                               kBoardSize.y * 0.5f),
           rgb(112, 244, 255, 0.45f), 2.0f)
        .raycastTarget = false;
    engine::Text& title =
        UiBuilder::text(line, "BoardTitle", kMiddle, {0.0f, 0.0f},
                        {kBoardSize.x - 2.0f * kArrowSize - 40.0f, kBoardSize.y}, 28.0f, kGold);
    songPicker = &UiBuilder::object(line, "SongPicker");
    engine::RectTransform::of(*songPicker)->stretchToFill();
    const float edge = kArrowSize * 0.5f + 8.0f;
    screen.previousSong = &roundControl(*songPicker, LeaderboardScreen::kPreviousSongName,
                                        {0.0f, 0.5f}, {edge, 0.0f}, kArrowSize, "\u25C0", 24.0f);
    screen.nextSong = &roundControl(*songPicker, LeaderboardScreen::kNextSongName, {1.0f, 0.5f},
                                    {-edge, 0.0f}, kArrowSize, "\u25B6", 24.0f);
    return title;
}

// The rows around the player under their heading, below the best rows.
GameObject& buildAroundSection(GameObject& body, LeaderboardController::Parts& parts) {
    GameObject& section = UiBuilder::object(body, "AroundSection");
    engine::RectTransform::of(section)->stretchToFill();
    const float top = kListTop + kRowHeight * LeaderboardController::kTopCount;
    UiBuilder::text(section, "AroundHeading", kTop, {0.0f, -top - kHeadingHeight * 0.5f},
                    {600.0f, kHeadingHeight}, 24.0f, kCyan, "\u2022  Around you  \u2022");
    for (int i = 0; i < LeaderboardController::kAroundCount; ++i) {
        parts.aroundRows.push_back(&rowAt(
            section, "AroundRow", top + kHeadingHeight + kRowHeight * static_cast<float>(i)));
    }
    parts.aroundNote = &UiBuilder::text(section, "AroundNote", kTop,
                                        {0.0f, -top - kHeadingHeight - kRowHeight * 0.5f},
                                        {600.0f, kRowHeight}, 24.0f, rgb(255, 255, 255, 0.7f));
    return section;
}

// The body under the header: the tabs, the board line, the rows, the message and refresh.
void buildBody(GameObject& root, LeaderboardScreen& screen, LeaderboardController::Parts& parts) {
    GameObject& body = UiBuilder::object(root, "Body");
    engine::RectTransform& bodyRect = *engine::RectTransform::of(body);
    bodyRect.stretchToFill();
    // It covers the screen, so touches stay off the menu underneath.
    UiBuilder::gradient(body, kBackMiddle, kBackBottom);

    engine::ToggleGroup* group = body.addComponent<engine::ToggleGroup>();
    for (std::size_t i = 0; i < screen.tabs.size(); ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * kTabSpacing;
        screen.tabs[i] = &MenuTab::build(body, LeaderboardScreen::kTabNames[i], {x, -kTabsY},
                                         kTabSize, kTabFont, kTabCaptions[i], *group);
    }
    parts.tabs = screen.tabs;
    parts.title = &buildBoardLine(body, screen, parts.songPicker);

    for (int i = 0; i < LeaderboardController::kTopCount; ++i)
        parts.topRows.push_back(
            &rowAt(body, "TopRow", kListTop + kRowHeight * static_cast<float>(i)));
    parts.aroundSection = &buildAroundSection(body, parts);

    const float listHeight = kRowHeight * LeaderboardController::kTopCount;
    parts.message =
        &UiBuilder::text(body, "RanksMessage", kTop, {0.0f, -kListTop - listHeight * 0.55f},
                         {520.0f, 200.0f}, 30.0f, rgb(214, 224, 255));
    parts.message->wrap = true;
    // A star over the message, so a board without rows does not look blank; it shows and
    // hides with the message.
    GameObject& badge = UiBuilder::place(parts.message->gameObject(), "MessageBadge", kMiddle,
                                         {0.0f, 150.0f}, {kBadgeSize, kBadgeSize});
    rimmed(UiBuilder::gradient(badge, rgb(255, 255, 255, 0.12f), rgb(255, 255, 255, 0.03f),
                               kBadgeSize * 0.5f),
           kGlassEdge, 2.0f)
        .raycastTarget = false;
    UiBuilder::text(badge, "Glyph", kMiddle, {0.0f, 3.0f}, {kBadgeSize, kBadgeSize}, 66.0f,
                    rgb(255, 214, 102, 0.9f), "\u2605");

    GameObject& refresh = UiBuilder::place(body, LeaderboardScreen::kRefreshName, {0.5f, 0.0f},
                                           {0.0f, kRefreshY}, kRefreshSize);
    engine::UiImage& face =
        rimmed(UiBuilder::gradient(refresh, rgb(140, 248, 255), kCyanDeep, kRefreshSize.y * 0.5f),
               rgb(255, 255, 255, 0.85f), 3.0f);
    UiBuilder::text(refresh, "Label", kMiddle, {0.0f, 0.0f}, kRefreshSize, 28.0f, kInk,
                    "\u21BB  Refresh");
    screen.refresh = &pressable(refresh, face);
}

}  // namespace

LeaderboardScreen LeaderboardScreen::build(GameObject& canvas,
                                           const LeaderboardController::Services& services) {
    LeaderboardScreen screen;
    GameObject& root = UiBuilder::fill(canvas, "LeaderboardScreen");
    screen.root = &root;
    LeaderboardController::Parts parts;
    buildBody(root, screen, parts);
    buildHeader(root, screen);

    root.setActive(false);
    LeaderboardController& controller = *root.addComponent<LeaderboardController>();
    controller.setParts(parts);
    controller.setServices(services);
    screen.controller = &controller;

    LeaderboardController* ranks = &controller;
    screen.close->onClick.addListener([ranks] { ranks->hideLeaderboard(); });
    screen.refresh->onClick.addListener([ranks] { ranks->refresh(); });
    screen.previousSong->onClick.addListener([ranks] { ranks->stepSong(-1); });
    screen.nextSong->onClick.addListener([ranks] { ranks->stepSong(1); });
    for (std::size_t i = 0; i < screen.tabs.size(); ++i) {
        const auto board = static_cast<LeaderboardController::Board>(i);
        screen.tabs[i]->onValueChanged.addListener([ranks, board](bool on) {
            if (on) ranks->selectBoard(board);
        });
    }
    return screen;
}

void LeaderboardScreen::attach(BackendGameService& service,
                               std::function<void(const std::string&)> toast) const {
    engine::Handle<LeaderboardController> ranks(controller);
    service.openLeaderboardScreen = [ranks] {
        if (ranks) ranks->showLeaderboard();
    };
    service.onSignInWaiting = [toast] {
        if (toast) toast(LeaderboardController::kSigningIn);
    };
    service.onSignInAnswer = [toast](bool signedIn) {
        if (toast)
            toast(signedIn ? LeaderboardController::kSignedIn
                           : LeaderboardController::kSignInFailed);
    };
}

}  // namespace tonkerel
