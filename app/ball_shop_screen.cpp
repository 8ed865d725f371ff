#include "app/ball_shop_screen.h"

#include <algorithm>

#include "app/main_menu_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "screens/ball_item_view.h"
#include "screens/ball_shop_controller.h"
#include "screens/menu_palette.h"

namespace tonkerel {
namespace {

using namespace menu_palette;

using engine::Color;
using engine::GameObject;
using engine::Vec2;

using engine::rgb;

// Layout, in canvas units.
constexpr float kHeaderHeight = 214.0f;
constexpr int kColumns = 3;
constexpr Vec2 kCellSize{200.0f, 240.0f};
constexpr Vec2 kCardSize{184.0f, 224.0f};
constexpr float kCardRadius = 28.0f;
constexpr float kBallSize = 124.0f;
constexpr float kBallY = 22.0f;
constexpr Vec2 kPriceTagSize{128.0f, 40.0f};
constexpr float kPriceTagY = kBallY - kBallSize * 0.5f;
constexpr float kCaptionY = -82.0f;
constexpr float kGridTopPadding = 18.0f;
// The bottom keeps clear of the banner the menu leaves room for.
constexpr float kBannerRoom = MainMenuLayout::kBannerRoom;
constexpr float kGridBottomPadding = 80.0f + kBannerRoom;
constexpr float kBottomFadeHeight = 64.0f + kBannerRoom;
constexpr float kTopFadeHeight = 22.0f;

// The menu's colours, so the shop reads as part of it.
constexpr Color kCardTop = rgb(62, 72, 150);
constexpr Color kCardBottom = rgb(36, 40, 98);
constexpr Color kLockInk = rgb(236, 238, 250);
constexpr const char* kDiamondGlyph = "\u25C6";

Color clear(Color color) {
    color.a = 0.0f;
    return color;
}

engine::UiImage& decoration(engine::UiImage& image) {
    image.raycastTarget = false;
    return image;
}

// A strip across the bottom (or, hanging, the top) edge of `parent` fading into `solid`.
void edgeFade(GameObject& parent, const char* name, float height, Color solid, bool below) {
    engine::RectTransform& rect =
        *engine::RectTransform::of(engine::UiBuilder::object(parent, name));
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.pivot = {0.5f, below ? 1.0f : 0.0f};
    rect.sizeDelta = {0.0f, height};
    decoration(below ? engine::UiBuilder::gradient(rect.gameObject(), solid, clear(solid))
                     : engine::UiBuilder::gradient(rect.gameObject(), clear(solid), solid));
}

// A padlock from shapes, centred at `at`: the shackle's ring half hidden behind the body. Kept
// small, so the ball's pattern still shows round it.
void padlock(GameObject& parent, Vec2 at) {
    GameObject& shackle = engine::UiBuilder::place(parent, "Shackle", {0.5f, 0.5f},
                                                   at + Vec2{0.0f, 9.0f}, {26.0f, 32.0f});
    engine::UiImage& ring =
        decoration(engine::UiBuilder::gradient(shackle, clear(kLockInk), clear(kLockInk), 13.0f));
    ring.outlineColor = kLockInk;
    ring.outlineThickness = 5.0f;
    GameObject& body = engine::UiBuilder::place(parent, "LockBody", {0.5f, 0.5f},
                                                at + Vec2{0.0f, -8.0f}, {40.0f, 30.0f});
    engine::UiImage& face =
        decoration(engine::UiBuilder::gradient(body, kLockInk, rgb(186, 190, 214), 7.0f));
    face.outlineColor = rgb(20, 22, 48, 0.35f);
    face.outlineThickness = 1.5f;
    GameObject& hole =
        engine::UiBuilder::place(body, "Keyhole", {0.5f, 0.5f}, {0.0f, 2.0f}, {8.0f, 8.0f});
    decoration(engine::UiBuilder::gradient(hole, rgb(40, 42, 66), rgb(40, 42, 66), 4.0f));
}

// Over a ball still to buy: the ball dimmed under a padlock, and the price on a gold tag.
engine::Text& buildLock(GameObject& lock) {
    engine::RectTransform::of(lock)->stretchToFill();
    GameObject& dim = engine::UiBuilder::place(lock, "Dim", {0.5f, 0.5f}, {0.0f, kBallY},
                                               {kBallSize + 2.0f, kBallSize + 2.0f});
    decoration(
        engine::UiBuilder::gradient(dim, rgb(6, 8, 26, 0.34f), rgb(6, 8, 26, 0.5f), kBallSize));
    padlock(lock, {0.0f, kBallY + 10.0f});
    GameObject& tag =
        engine::UiBuilder::place(lock, "PriceTag", {0.5f, 0.5f}, {0.0f, kPriceTagY}, kPriceTagSize);
    engine::UiImage& face =
        decoration(engine::UiBuilder::gradient(tag, kGold, kGoldDeep, kPriceTagSize.y * 0.5f));
    face.outlineColor = rgb(255, 255, 255, 0.8f);
    face.outlineThickness = 2.0f;
    engine::UiBuilder::text(tag, "Diamond", {0.0f, 0.5f}, {24.0f, 1.0f}, {28.0f, 28.0f}, 24.0f,
                            rgb(40, 110, 190), kDiamondGlyph);
    return engine::UiBuilder::text(tag, "Price", {0.5f, 0.5f}, {12.0f, 0.0f}, {92.0f, 36.0f}, 26.0f,
                                   kInk);
}

// The glowing frame and the tick of the ball in use, in gold: the keyboard's focus ring is cyan
// and lies just where this frame does, so a cyan frame would hide it.
GameObject& buildSelectedFrame(GameObject& card) {
    GameObject& frame = engine::UiBuilder::object(card, "SelectedFrame");
    engine::RectTransform::of(frame)->stretchToFill(-5.0f);
    engine::UiImage& glow = decoration(
        engine::UiBuilder::gradient(frame, clear(kGold), clear(kGold), kCardRadius + 5.0f));
    glow.outlineColor = kGold;
    glow.outlineThickness = 4.0f;
    GameObject& tick =
        engine::UiBuilder::place(frame, "Tick", {1.0f, 1.0f}, {-22.0f, -22.0f}, {40.0f, 40.0f});
    engine::UiImage& disc = decoration(engine::UiBuilder::gradient(tick, kGold, kGoldDeep, 20.0f));
    disc.outlineColor = rgb(255, 255, 255, 0.85f);
    disc.outlineThickness = 2.0f;
    engine::UiBuilder::text(tick, "Mark", {0.5f, 0.5f}, {0.0f, 0.0f}, {40.0f, 40.0f}, 26.0f, kInk,
                            "\u2713");
    return frame;
}

// One card of the grid of `count`: ball `index` at its column and row under the grid's top
// edge. A last row that is not full is centred.
BallItemView& buildItem(GameObject& grid, int index, int count) {
    const int column = index % kColumns;
    const int row = index / kColumns;
    const int inRow = std::clamp(count - row * kColumns, 1, kColumns);
    const Vec2 at{(static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1)) * kCellSize.x,
                  -kGridTopPadding - (static_cast<float>(row) + 0.5f) * kCellSize.y};
    const std::string name = BallShopScreen::itemName(index);
    GameObject& card = engine::UiBuilder::place(grid, name.c_str(), {0.5f, 1.0f}, at, kCardSize);
    engine::UiImage& face = engine::UiBuilder::gradient(card, kCardTop, kCardBottom, kCardRadius);
    face.outlineColor = rgb(255, 255, 255, 0.12f);
    face.outlineThickness = 2.0f;

    BallItemView::Parts parts;
    parts.selectedFrame = &buildSelectedFrame(card);
    parts.ball = &engine::UiBuilder::place(card, "BallImage", {0.5f, 0.5f}, {0.0f, kBallY},
                                           {kBallSize, kBallSize});
    parts.lockOverlay = &engine::UiBuilder::object(card, "Lock");
    parts.price = &buildLock(*parts.lockOverlay);
    parts.label = &engine::UiBuilder::text(card, "Label", {0.5f, 0.5f}, {0.0f, kCaptionY},
                                           {kCardSize.x, 34.0f}, 26.0f, rgb(255, 255, 255, 0.9f));
    parts.tag = &engine::UiBuilder::text(card, "Tag", {0.5f, 0.5f}, {0.0f, kCaptionY},
                                         {kCardSize.x, 34.0f}, 24.0f, rgb(150, 236, 255, 0.8f));
    parts.button = card.addComponent<engine::Button>();
    parts.button->setTargetGraphic(&face);

    // The grid grows to hold every row made so far.
    engine::RectTransform& gridRect = *engine::RectTransform::of(grid);
    const float height = kGridTopPadding + (row + 1.0f) * kCellSize.y + kGridBottomPadding;
    gridRect.sizeDelta.y = std::max(gridRect.sizeDelta.y, height);

    BallItemView& item = *card.addComponent<BallItemView>();
    item.setParts(parts);
    return item;
}

// The header: title, balance and the close control. Gives back the balance's text.
engine::Text& buildHeader(GameObject& root, engine::Button*& close) {
    GameObject& header = engine::UiBuilder::object(root, "Header");
    engine::RectTransform::of(header)->stretchAcrossTop(kHeaderHeight);
    engine::UiBuilder::gradient(header, kBackTop, kBackMiddle);
    engine::UiBuilder::text(header, "TitleShadow", {0.5f, 1.0f}, {0.0f, -83.0f}, {520.0f, 96.0f},
                            66.0f, rgb(8, 10, 34, 0.55f), BallShopScreen::kTitle);
    engine::UiBuilder::text(header, "Title", {0.5f, 1.0f}, {0.0f, -78.0f}, {520.0f, 96.0f}, 66.0f,
                            rgb(255, 255, 255), BallShopScreen::kTitle);

    GameObject& balance =
        engine::UiBuilder::place(header, "Balance", {0.5f, 1.0f}, {0.0f, -160.0f}, {210.0f, 58.0f});
    engine::UiImage& pill = decoration(
        engine::UiBuilder::gradient(balance, rgb(8, 10, 34, 0.55f), rgb(8, 10, 34, 0.35f), 29.0f));
    pill.outlineColor = rgb(112, 244, 255, 0.45f);
    pill.outlineThickness = 2.0f;
    engine::UiBuilder::text(balance, "Diamond", {0.0f, 0.5f}, {36.0f, 1.0f}, {36.0f, 36.0f}, 34.0f,
                            kCyan, kDiamondGlyph);
    engine::Text& count =
        engine::UiBuilder::text(balance, "DiamondCount", {0.5f, 0.5f}, {18.0f, 0.0f},
                                {150.0f, 52.0f}, 34.0f, rgb(255, 255, 255), "0");

    GameObject& closeObject = engine::UiBuilder::place(
        header, BallShopScreen::kCloseName, {1.0f, 1.0f}, {-56.0f, -62.0f}, {76.0f, 76.0f});
    engine::UiImage& face = engine::UiBuilder::gradient(closeObject, rgb(255, 255, 255, 0.14f),
                                                        rgb(255, 255, 255, 0.05f), 38.0f);
    face.outlineColor = rgb(255, 255, 255, 0.4f);
    face.outlineThickness = 3.0f;
    engine::UiBuilder::text(closeObject, "Cross", {0.5f, 0.5f}, {0.0f, 1.0f}, {76.0f, 76.0f}, 36.0f,
                            rgb(255, 255, 255, 0.9f), "\u2715");
    close = closeObject.addComponent<engine::Button>();
    close->setTargetGraphic(&face);

    edgeFade(header, "TopFade", kTopFadeHeight, kBackMiddle, true);
    return count;
}

// The body under the header: a clear viewport that takes the drags and the grid it scrolls.
GameObject& buildGrid(GameObject& root) {
    GameObject& body = engine::UiBuilder::object(root, "Body");
    engine::RectTransform& bodyRect = *engine::RectTransform::of(body);
    bodyRect.stretchToFill();
    bodyRect.pivot = {0.5f, 0.0f};
    bodyRect.sizeDelta = {0.0f, -kHeaderHeight};
    engine::UiBuilder::gradient(body, kBackMiddle, kBackBottom);

    GameObject& view = engine::UiBuilder::object(body, "BallGrid");
    engine::RectTransform::of(view)->stretchToFill();
    view.addComponent<engine::UiImage>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto* scroll = view.addComponent<engine::ScrollView>();
    GameObject& content = engine::UiBuilder::object(view, "Content");
    engine::RectTransform::of(content)->stretchAcrossTop(0.0f);
    scroll->setContent(engine::RectTransform::of(content));

    // Under the last row, so it scrolls with the cards instead of lying over them.
    engine::UiBuilder::text(content, "Hint", {0.5f, 0.0f}, {0.0f, 40.0f + kBannerRoom},
                            {600.0f, 32.0f}, 22.0f, rgb(190, 210, 255, 0.6f),
                            "Buy a ball once, switch any time");
    edgeFade(body, "BottomFade", kBottomFadeHeight, kBackBottom, false);
    return content;
}

}  // namespace

std::string BallShopScreen::itemName(int ballId) {
    return "Ball" + std::to_string(ballId);
}

BallShopScreen BallShopScreen::build(GameObject& canvas, GameDataManager& hub, GameAudio* audio) {
    BallShopScreen screen;
    GameObject& root = engine::UiBuilder::fill(canvas, "BallShopScreen");
    screen.root = &root;
    // The body first: the header draws over the cards scrolling out under it. Between them they
    // cover the screen, which keeps touches off the menu underneath.
    GameObject& grid = buildGrid(root);
    screen.diamondText = &buildHeader(root, screen.close);

    // Made on the hidden panel: the items are made when it first shows.
    root.setActive(false);
    BallShopController& shop = *root.addComponent<BallShopController>();
    shop.ballCount = static_cast<int>(kBallPrices.size());
    shop.ballPrices.assign(kBallPrices.begin(), kBallPrices.end());
    shop.ballColors = BallSkin::kColors;
    BallShopController::Parts parts;
    parts.diamondText = screen.diamondText;
    parts.grid = &grid;
    parts.makeItem = [&shop](GameObject& container, int index) {
        return &buildItem(container, index, shop.ballCount);
    };
    shop.setParts(parts);
    shop.setServices({&hub, audio});
    screen.shop = &shop;
    screen.close->onClick.addListener([&shop] { shop.hideSelectedBallMenu(); });
    return screen;
}

}  // namespace tonkerel
