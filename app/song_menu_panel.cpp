#include "app/song_menu_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/text_fit.h"
#include "engine/render/text_metrics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "gameplay/game_constants.h"
#include "screens/menu_palette.h"
#include "screens/song_cell_view.h"

namespace tonkerel {
namespace {

using namespace menu_palette;

using engine::Color;
using engine::GameObject;
using engine::UiBuilder;
using engine::Vec2;

using engine::rgb;

constexpr float kListLeftInset = 12.0f;
constexpr float kListRightInset = 30.0f;
constexpr float kTopFadeHeight = 22.0f;
constexpr float kBottomFadeHeight = 56.0f;
constexpr float kSearchY = 246.0f;
constexpr float kSearchHeight = 60.0f;
constexpr float kChipWidth = 104.0f;
constexpr float kScrollBarWidth = 8.0f;
constexpr float kScrollHandleHeight = 64.0f;
// Wider than any window's canvas (a 32:9 monitor is under 4100 units).
constexpr float kWidestWindow = 20000.0f;
// The backdrop runs from the top through the header's lower edge to the bottom.
constexpr Color kSoft = rgb(168, 230, 255, 0.85f);

// A UI object under `parent` whose centre sits `at` units below the top middle.
GameObject& underTop(GameObject& parent, const char* name, float at, Vec2 size) {
    return UiBuilder::place(parent, name, {0.5f, 1.0f}, {0.0f, -at}, size);
}

void decoration(engine::UiImage& image) {
    image.raycastTarget = false;
}

// A strip on the lower edge of `parent`, hanging below it (hangsBelow) or standing on it, that
// fades from `solid` at the edge to clear.
void fadeStrip(GameObject& parent, const char* name, bool hangsBelow, float height, Color solid) {
    GameObject& fade = UiBuilder::object(parent, name);
    engine::RectTransform& rect = *engine::RectTransform::of(fade);
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.pivot = {0.5f, hangsBelow ? 1.0f : 0.0f};
    rect.sizeDelta = {0.0f, height};
    Color clear = solid;
    clear.a = 0.0f;
    decoration(hangsBelow ? UiBuilder::gradient(fade, solid, clear)
                          : UiBuilder::gradient(fade, clear, solid));
}

engine::Text& headerText(GameObject& header, const char* name, float at, float height,
                         float fontSize, Color color) {
    return UiBuilder::text(header, name, {0.5f, 1.0f}, {0.0f, -at}, {600.0f, height}, fontSize,
                           color);
}

// A faint keyboard behind the title: white keys in light bars, black keys hanging over them.
void keyboardBackdrop(GameObject& header) {
    GameObject& keys = UiBuilder::object(header, "Keys");
    engine::RectTransform::of(keys)->stretchAcrossTop(200.0f);
    constexpr int kWhiteKeys = 14;
    constexpr float kStep = 1.0f / kWhiteKeys;
    // After C, D, F, G and A: two black keys, then three.
    constexpr bool kBlackAfter[7] = {true, true, false, true, true, true, false};
    for (int i = 0; i < kWhiteKeys; ++i) {
        engine::RectTransform& rect =
            *engine::RectTransform::of(UiBuilder::object(keys, "WhiteKey"));
        rect.setAnchors({kStep * static_cast<float>(i), 0.0f}, {kStep * (i + 1.0f), 1.0f});
        rect.sizeDelta = {-4.0f, 0.0f};
        decoration(UiBuilder::gradient(rect.gameObject(), rgb(255, 255, 255, 0.0f),
                                       rgb(255, 255, 255, 0.07f), 6.0f));
    }
    for (int i = 0; i + 1 < kWhiteKeys; ++i) {
        if (!kBlackAfter[i % 7]) continue;
        engine::RectTransform& rect =
            *engine::RectTransform::of(UiBuilder::object(keys, "BlackKey"));
        const float x = kStep * (i + 1.0f);
        rect.setAnchors({x, 0.4f}, {x, 1.0f});
        rect.sizeDelta = {26.0f, 0.0f};
        decoration(UiBuilder::gradient(rect.gameObject(), rgb(10, 12, 40, 0.0f),
                                       rgb(10, 12, 40, 0.38f), 5.0f));
    }
}

// A magnifying glass drawn from shapes: a ring, and its handle as a run of dots.
void magnifier(GameObject& parent) {
    GameObject& glass =
        UiBuilder::place(parent, "Magnifier", {0.0f, 0.5f}, {30.0f, 3.0f}, {22.0f, 22.0f});
    engine::UiImage& ring = UiBuilder::gradient(glass, {0, 0, 0, 0}, {0, 0, 0, 0}, 11.0f);
    ring.outlineColor = kSoft;
    ring.outlineThickness = 3.5f;
    decoration(ring);
    for (int i = 0; i < 3; ++i) {
        const float step = 3.0f * static_cast<float>(i);
        GameObject& dot = UiBuilder::place(glass, "Handle", {1.0f, 0.0f},
                                           {1.0f + step, -1.0f - step}, {5.0f, 5.0f});
        decoration(UiBuilder::gradient(dot, kSoft, kSoft, 2.5f));
    }
}

// The search pill: the glass, a text cut to the pill, a placeholder and the caret.
engine::InputField& searchField(GameObject& header, engine::Text*& shown) {
    constexpr float kWidth = 640.0f - 40.0f - 2.0f * (kChipWidth + 8.0f);
    GameObject& pill =
        UiBuilder::place(header, "SearchField", {0.0f, 1.0f}, {20.0f + kWidth * 0.5f, -kSearchY},
                         {kWidth, kSearchHeight});
    engine::UiImage& face = UiBuilder::gradient(pill, kGlass, kGlass, kSearchHeight * 0.5f);
    face.outlineColor = kGlassEdge;
    face.outlineThickness = 2.0f;
    magnifier(pill);

    GameObject& window = UiBuilder::object(pill, "TextWindow");
    engine::RectTransform& windowRect = *engine::RectTransform::of(window);
    windowRect.stretchToFill();
    windowRect.pivot = {1.0f, 0.5f};
    windowRect.sizeDelta = {-76.0f, 0.0f};
    windowRect.setAnchoredPosition({-22.0f, 0.0f});
    const Vec2 size = windowRect.size();
    shown = &UiBuilder::text(window, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, size, 26.0f,
                             rgb(255, 255, 255));
    shown->align = engine::TextAlign::Left;
    engine::RectTransform::of(shown->gameObject())->stretchToFill();
    engine::Text& placeholder =
        UiBuilder::text(window, "Placeholder", {0.5f, 0.5f}, {0.0f, 0.0f}, size, 24.0f,
                        rgb(255, 255, 255, 0.4f), "Search songs or singers");
    placeholder.align = engine::TextAlign::Left;
    engine::RectTransform::of(placeholder.gameObject())->stretchToFill();
    GameObject& caret =
        UiBuilder::place(shown->gameObject(), "Caret", {0.0f, 0.5f}, {0.0f, 0.0f}, {3.0f, 32.0f});
    decoration(UiBuilder::gradient(caret, kCyan, kCyan, 1.5f));

    engine::InputField& field = *pill.addComponent<engine::InputField>();
    field.setTargetGraphic(&face);
    field.characterLimit = SongMenuPanel::kSearchCharacterLimit;
    field.setTextComponent(shown);
    field.setPlaceholder(&placeholder);
    field.setCaret(engine::RectTransform::of(caret));
    return field;
}

// A switch beside the search field: glassy when off, bright when on.
engine::Toggle& chip(GameObject& header, const char* name, float right, const char* label) {
    const Vec2 size{kChipWidth, kSearchHeight - 8.0f};
    GameObject& object =
        UiBuilder::place(header, name, {1.0f, 1.0f}, {-right - size.x * 0.5f, -kSearchY}, size);
    engine::UiImage& back = UiBuilder::gradient(object, kGlass, kGlass, size.y * 0.5f);
    back.outlineColor = kGlassEdge;
    back.outlineThickness = 2.0f;
    GameObject& on = UiBuilder::place(object, "On", {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    engine::UiImage& bright = UiBuilder::gradient(on, kCyan, kCyanDeep, size.y * 0.5f);
    decoration(bright);
    UiBuilder::text(object, "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, size, 22.0f, rgb(255, 255, 255),
                    label);
    engine::Toggle& toggle = *object.addComponent<engine::Toggle>();
    toggle.setTargetGraphic(&back);
    toggle.setCheckmark(&bright);
    toggle.setIsOnWithoutNotify(true);
    return toggle;
}

struct Header {
    engine::Text* countLine = nullptr;
    engine::Text* searchText = nullptr;
    engine::InputField* field = nullptr;
    engine::Toggle* byName = nullptr;
    engine::Toggle* bySinger = nullptr;
};

// The header is opaque and sits over the list, so rows scroll out under it whole rather than
// being cut.
Header buildHeader(GameObject& panel) {
    GameObject& header = UiBuilder::object(panel, "Header");
    engine::RectTransform::of(header)->stretchAcrossTop(SongMenuPanel::kHeaderHeight);
    UiBuilder::gradient(header, kBackTop, kBackMiddle);
    keyboardBackdrop(header);
    const float titleAt = 96.0f;
    headerText(header, "TitleShadow", titleAt + 5.0f, 110.0f, 84.0f, rgb(8, 10, 34, 0.55f))
        .setText(GameConstants::kAppTitle);
    headerText(header, "Title", titleAt, 110.0f, 84.0f, rgb(255, 255, 255))
        .setText(GameConstants::kAppTitle);
    decoration(UiBuilder::gradient(underTop(header, "Accent", 154.0f, {110.0f, 6.0f}),
                                   rgb(140, 248, 255), rgb(40, 176, 226), 3.0f));
    fadeStrip(header, "TopFade", true, kTopFadeHeight, kBackMiddle);

    Header made;
    made.countLine = &headerText(header, "CountLine", 188.0f, 36.0f, 24.0f, kSoft);
    made.field = &searchField(header, made.searchText);
    made.bySinger = &chip(header, "ToggleSearchBySinger", 20.0f, "Singer");
    made.byName = &chip(header, "ToggleSearchBySongName", 20.0f + kChipWidth + 8.0f, "Title");
    return made;
}

// A slim bar at the right of the list: the handle shows where the list is and drags it.
engine::Slider& scrollBar(GameObject& body) {
    GameObject& bar = UiBuilder::object(body, "ScrollBar");
    engine::RectTransform& rect = *engine::RectTransform::of(bar);
    rect.setAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
    rect.pivot = {1.0f, 0.5f};
    rect.sizeDelta = {kScrollBarWidth + 16.0f, -(kBottomFadeHeight + 20.0f)};
    rect.setAnchoredPosition({-4.0f, kBottomFadeHeight * 0.5f});
    // Clear but touchable, wider than the groove so a finger finds it.
    bar.addComponent<engine::UiImage>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    GameObject& groove = UiBuilder::place(bar, "Groove", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    engine::RectTransform::of(groove)->setAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    engine::RectTransform::of(groove)->sizeDelta = {kScrollBarWidth, 0.0f};
    decoration(UiBuilder::gradient(groove, rgb(255, 255, 255, 0.08f), rgb(255, 255, 255, 0.08f),
                                   kScrollBarWidth * 0.5f));
    // The handle's centre runs over the groove less half a handle at each end.
    GameObject& area = UiBuilder::object(bar, "HandleArea");
    engine::RectTransform::of(area)->stretchToFill();
    engine::RectTransform::of(area)->sizeDelta = {0.0f, -kScrollHandleHeight};
    GameObject& handle = UiBuilder::object(area, "Handle");
    engine::RectTransform::of(handle)->sizeDelta = {-16.0f, kScrollHandleHeight};
    decoration(UiBuilder::gradient(handle, kCyan, kCyanDeep, kScrollBarWidth * 0.5f));

    engine::Slider& slider = *bar.addComponent<engine::Slider>();
    slider.setDirection(engine::SliderDirection::BottomToTop);
    slider.setHandleRect(engine::RectTransform::of(handle));
    slider.setValueWithoutNotify(1.0f);
    return slider;
}

// The scrolling area under the header: a clear viewport that takes the drags, over the body of
// the backdrop, and the content that holds the rows.
engine::RecyclingListView& buildList(GameObject& panel, float bottomRoom, engine::Slider*& slider) {
    GameObject& body = UiBuilder::object(panel, "Body");
    engine::RectTransform& bodyRect = *engine::RectTransform::of(body);
    bodyRect.stretchToFill();
    bodyRect.pivot = {0.5f, 0.0f};
    bodyRect.sizeDelta = {0.0f, -SongMenuPanel::kHeaderHeight - bottomRoom};
    bodyRect.setAnchoredPosition({0.0f, bottomRoom});
    UiBuilder::gradient(body, kBackMiddle, kBackBottom);

    GameObject& view = UiBuilder::object(body, "SongList");
    engine::RectTransform& viewRect = *engine::RectTransform::of(view);
    viewRect.stretchToFill();
    viewRect.sizeDelta = {-(kListLeftInset + kListRightInset), 0.0f};
    viewRect.setAnchoredPosition({(kListLeftInset - kListRightInset) * 0.5f, 0.0f});
    // Clear, but there for the finger: a drag between rows still scrolls.
    view.addComponent<engine::UiImage>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    // Rows end at the list's edges, so none peeks out under the bars or the banner.
    view.addComponent<engine::RectMask>();
    auto* scroll = view.addComponent<engine::ScrollView>();
    scroll->setContent(engine::RectTransform::of(UiBuilder::object(view, "Content")));
    auto* list = view.addComponent<engine::RecyclingListView>();
    list->paddingTop = 6.0f;
    list->paddingBottom = kBottomFadeHeight;

    fadeStrip(body, "BottomFade", false, kBottomFadeHeight, kBackBottom);
    slider = &scrollBar(body);
    return *list;
}

// The row in front of the first song out of reach: what opens the songs below it.
GameObject& noticeRow(GameObject& content) {
    GameObject& row = UiBuilder::fill(content, "NoticeRow");
    GameObject& band = UiBuilder::object(row, "Band");
    engine::RectTransform& rect = *engine::RectTransform::of(band);
    rect.stretchToFill();
    rect.sizeDelta = {-28.0f, -18.0f};
    engine::UiImage& face =
        UiBuilder::gradient(band, rgb(255, 214, 102, 0.10f), rgb(255, 214, 102, 0.04f), 22.0f);
    face.outlineColor = rgb(255, 214, 102, 0.45f);
    face.outlineThickness = 2.0f;
    decoration(face);
    UiBuilder::text(band, "Title", {0.5f, 0.5f}, {0.0f, 16.0f}, {560.0f, 36.0f}, 27.0f, kGold,
                    "\u2605  Unlock the songs below  \u2605");
    UiBuilder::text(band, "Hint", {0.5f, 0.5f}, {0.0f, -20.0f}, {560.0f, 30.0f}, 22.0f, kSoft,
                    "Earn stars on the songs above, or watch ads");
    return row;
}

std::string songsText(int count, const char* what) {
    return std::to_string(count) + (count == 1 ? " song" : " songs") + what;
}

}  // namespace

SongMenuPanel& SongMenuPanel::build(GameObject& canvas,
                                    const SongListController::Services& services,
                                    float bottomRoom) {
    GameObject& root = UiBuilder::fill(canvas, "MenuPanel");
    // On a window wider than the menu keeps to, the backdrop still runs to both edges, so the
    // board never shows (nor takes a touch) beside the list.
    GameObject& backdrop = UiBuilder::fill(root, "Backdrop");
    engine::RectTransform::of(backdrop)->sizeDelta = {kWidestWindow, 0.0f};
    UiBuilder::gradient(backdrop, kBackTop, kBackBottom);
    // Body first: the header draws over the rows. Between them they cover the screen, which
    // keeps touches off the board underneath.
    engine::Slider* slider = nullptr;
    engine::RecyclingListView& list = buildList(root, bottomRoom, slider);
    const Header header = buildHeader(root);

    SongMenuPanel& panel = *root.addComponent<SongMenuPanel>();
    panel.list_ = &list;
    panel.searchField_ = header.field;
    panel.searchText_ = header.searchText;
    panel.byName_ = header.byName;
    panel.bySinger_ = header.bySinger;
    panel.slider_ = slider;
    panel.countLine_ = header.countLine;

    panel.controller_ = root.addComponent<SongListController>();
    SongListController::Parts parts;
    parts.list = &list;
    parts.searchField = header.field;
    parts.searchBySongName = header.byName;
    parts.searchBySinger = header.bySinger;
    parts.slider = slider;
    parts.makeNoticeRow = [](GameObject& content) -> GameObject& { return noticeRow(content); };
    // Each row shows its song's avatar from the scene's AvatarProvider.
    parts.makeSongRow = [](GameObject& content) -> SongCellView& {
        return SongCellView::build(content, "SongCell", true);
    };
    panel.controller_->setListUnit(kListUnit);
    panel.controller_->setServices(services);
    panel.controller_->setParts(parts);
    root.setActive(false);
    return panel;
}

void SongMenuPanel::setTextMetrics(const engine::TextMetrics* metrics) {
    metrics_ = metrics;
    controller_->setTextMetrics(metrics);
    searchField_->setTextMetrics(metrics);
    // Rows in sight fit their titles again with the new measure.
    controller_->reload();
}

void SongMenuPanel::lateUpdate() {
    showCount();
    keepSearchEndInSight();
}

void SongMenuPanel::showCount() {
    const int kind = controller_->currentListType();
    int count = static_cast<int>(controller_->displayedSongs().size());
    if (controller_->noticeIndex() != SongListController::kNoNotice) --count;
    if (kind == shownKind_ && count == shownCount_) return;
    shownKind_ = kind;
    shownCount_ = count;
    if (kind == SongListController::kFavourites) {
        countLine_->setText(count == 0 ? "No favourite songs yet"
                                       : songsText(count, " in favourites"));
    } else if (kind == SongListController::kSearch) {
        countLine_->setText(songsText(count, " found"));
    } else {
        countLine_->setText(songsText(count, ""));
    }
}

// The text runs from the left while it fits; past that the end, where typing goes, shows
// behind an ellipsis. A text is drawn whole or not at all, so the cut is made here.
void SongMenuPanel::keepSearchEndInSight() {
    const std::string& full = searchField_->text();
    if (full == fittedFrom_ && searchText_->text() == fittedSearch_) return;
    fittedFrom_ = full;
    static const engine::ApproxTextMetrics approx;
    const engine::TextMetrics& metrics = metrics_ ? *metrics_ : approx;
    const engine::RectTransform* box = searchText_->rectTransform();
    const float room = box ? box->size().x : 0.0f;
    const bool fits =
        engine::TextFit::fitEnd(full, searchText_->fontSize, room, metrics, fittedSearch_);
    searchText_->align = fits ? engine::TextAlign::Left : engine::TextAlign::Right;
    searchText_->setText(fittedSearch_);
}

}  // namespace tonkerel
