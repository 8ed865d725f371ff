#include "app/song_menu_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "gameplay/game_constants.h"
#include "progress/game_data_manager.h"
#include "progress/song_catalogue.h"
#include "screens/song_cell_view.h"

namespace tonkerel {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

using engine::rgb;

constexpr float kHeaderHeight = 222.0f;
constexpr float kListSideInset = 12.0f;
constexpr float kTopFadeHeight = 22.0f;
constexpr float kBottomFadeHeight = 56.0f;
// The backdrop runs from the top through the header's lower edge to the bottom.
constexpr Color kBackTop = rgb(46, 54, 122);
constexpr Color kBackMiddle = rgb(34, 40, 96);
constexpr Color kBackBottom = rgb(12, 14, 38);

GameObject& uiObject(GameObject& parent, const char* name) {
    GameObject& object = parent.scene().createObject(name, &parent);
    engine::RectTransform::ensure(object);
    return object;
}

// A UI object under `parent` whose centre sits `at` units below the top middle.
GameObject& underTop(GameObject& parent, const char* name, float at, Vec2 size) {
    GameObject& object = uiObject(parent, name);
    engine::RectTransform& rect = *engine::RectTransform::of(object);
    rect.setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.sizeDelta = size;
    rect.setAnchoredPosition({0.0f, -at});
    return object;
}

void decoration(engine::UiImage& image) {
    image.raycastTarget = false;
}

engine::Text& headerText(GameObject& header, const char* name, float at, float height,
                         float fontSize, Color color) {
    engine::Text* text = underTop(header, name, at, {600.0f, height}).addComponent<engine::Text>();
    text->fontSize = fontSize;
    text->color = color;
    return *text;
}

// A faint keyboard behind the title: white keys in light bars, black keys hanging over them.
void keyboardBackdrop(GameObject& header) {
    GameObject& keys = uiObject(header, "Keys");
    engine::RectTransform::of(keys)->stretchAcrossTop(kHeaderHeight - 16.0f);
    constexpr int kWhiteKeys = 14;
    constexpr float kStep = 1.0f / kWhiteKeys;
    // After C, D, F, G and A: two black keys, then three.
    constexpr bool kBlackAfter[7] = {true, true, false, true, true, true, false};
    for (int i = 0; i < kWhiteKeys; ++i) {
        engine::RectTransform& rect = *engine::RectTransform::of(uiObject(keys, "WhiteKey"));
        rect.setAnchors({kStep * static_cast<float>(i), 0.0f}, {kStep * (i + 1.0f), 1.0f});
        rect.sizeDelta = {-4.0f, 0.0f};
        decoration(engine::UiBuilder::gradient(rect.gameObject(), rgb(255, 255, 255, 0.0f),
                                               rgb(255, 255, 255, 0.07f), 6.0f));
    }
    for (int i = 0; i + 1 < kWhiteKeys; ++i) {
        if (!kBlackAfter[i % 7]) continue;
        engine::RectTransform& rect = *engine::RectTransform::of(uiObject(keys, "BlackKey"));
        const float x = kStep * (i + 1.0f);
        rect.setAnchors({x, 0.4f}, {x, 1.0f});
        rect.sizeDelta = {26.0f, 0.0f};
        decoration(engine::UiBuilder::gradient(rect.gameObject(), rgb(10, 12, 40, 0.0f),
                                               rgb(10, 12, 40, 0.38f), 5.0f));
    }
}

// The header is opaque and sits over the list, so rows scroll out under it whole rather than
// being cut. Gives back the line under the title.
engine::Text& buildHeader(GameObject& panel) {
    GameObject& header = uiObject(panel, "Header");
    engine::RectTransform::of(header)->stretchAcrossTop(kHeaderHeight);
    engine::UiBuilder::gradient(header, kBackTop, kBackMiddle);
    keyboardBackdrop(header);
    const float titleAt = 96.0f;
    headerText(header, "TitleShadow", titleAt + 5.0f, 110.0f, 84.0f, rgb(8, 10, 34, 0.55f))
        .setText(GameConstants::kAppTitle);
    headerText(header, "Title", titleAt, 110.0f, 84.0f, rgb(255, 255, 255))
        .setText(GameConstants::kAppTitle);
    decoration(engine::UiBuilder::gradient(underTop(header, "Accent", 154.0f, {110.0f, 6.0f}),
                                           rgb(140, 248, 255), rgb(40, 176, 226), 3.0f));
    // Rows fade in under the header's edge.
    GameObject& fade = uiObject(header, "TopFade");
    engine::RectTransform& rect = *engine::RectTransform::of(fade);
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.pivot = {0.5f, 1.0f};
    rect.sizeDelta = {0.0f, kTopFadeHeight};
    Color clear = kBackMiddle;
    clear.a = 0.0f;
    decoration(engine::UiBuilder::gradient(fade, kBackMiddle, clear));
    return headerText(header, "Subtitle", 186.0f, 36.0f, 24.0f, rgb(168, 230, 255, 0.85f));
}

// The scrolling area under the header: a clear viewport that takes the drags, over the body of
// the backdrop, and the content that holds the rows.
engine::RecyclingListView& buildList(GameObject& panel) {
    GameObject& body = uiObject(panel, "Body");
    engine::RectTransform& bodyRect = *engine::RectTransform::of(body);
    bodyRect.stretchToFill();
    bodyRect.pivot = {0.5f, 0.0f};
    bodyRect.sizeDelta = {0.0f, -kHeaderHeight};
    engine::UiBuilder::gradient(body, kBackMiddle, kBackBottom);

    GameObject& view = uiObject(body, "SongList");
    engine::RectTransform::of(view)->stretchToFill(0.0f);
    engine::RectTransform::of(view)->sizeDelta = {-2.0f * kListSideInset, 0.0f};
    // Clear, but there for the finger: a drag between rows still scrolls.
    view.addComponent<engine::UiImage>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto* scroll = view.addComponent<engine::ScrollView>();
    scroll->setContent(engine::RectTransform::of(uiObject(view, "Content")));
    auto* list = view.addComponent<engine::RecyclingListView>();
    list->paddingTop = 6.0f;
    list->paddingBottom = kBottomFadeHeight;

    GameObject& fade = uiObject(body, "BottomFade");
    engine::RectTransform& rect = *engine::RectTransform::of(fade);
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.pivot = {0.5f, 0.0f};
    rect.sizeDelta = {0.0f, kBottomFadeHeight};
    Color clear = kBackBottom;
    clear.a = 0.0f;
    decoration(engine::UiBuilder::gradient(fade, clear, kBackBottom));
    return *list;
}

}  // namespace

SongMenuPanel& SongMenuPanel::build(GameObject& canvas, SongCatalogue& catalogue,
                                    GameDataManager& hub) {
    GameObject& root = canvas.scene().createObject("MenuPanel", &canvas);
    engine::RectTransform::ensure(root).stretchToFill();
    // Body first: the header draws over the rows. Between them they cover the screen, which
    // keeps touches off the board underneath.
    engine::RecyclingListView& list = buildList(root);
    engine::Text& subtitle = buildHeader(root);

    SongMenuPanel& panel = *root.addComponent<SongMenuPanel>();
    panel.catalogue_ = &catalogue;
    panel.hub_ = &hub;
    panel.list_ = &list;
    panel.subtitle_ = &subtitle;
    list.setDataSource(&panel);
    root.setActive(false);
    return panel;
}

// The list below wakes after the panel, so showing it refreshes at the end of the frame.
void SongMenuPanel::onEnable() {
    refreshPending_ = true;
}

void SongMenuPanel::lateUpdate() {
    if (refreshPending_) refresh();
}

void SongMenuPanel::refresh() {
    if (!catalogue_ || !list_) return;
    // A hidden list keeps the rows it counted until it shows, and refreshes then.
    if (!list_->isActiveAndEnabled()) {
        refreshPending_ = true;
        return;
    }
    refreshPending_ = false;
    songs_ = catalogue_->listSongsFromData();
    showUnlockedCount();
    list_->reloadData();
}

void SongMenuPanel::showUnlockedCount() {
    int unlocked = 0;
    for (const Song& song : songs_)
        unlocked += hub_->isSongUnlock(song.id) ? 1 : 0;
    subtitle_->setText(std::to_string(unlocked) + " of " + std::to_string(songs_.size()) +
                       (songs_.size() == 1 ? " song" : " songs") + " unlocked");
}

int SongMenuPanel::numberOfCells(engine::RecyclingListView& /*list*/) {
    return static_cast<int>(songs_.size());
}

float SongMenuPanel::cellSize(engine::RecyclingListView& /*list*/, int /*row*/) {
    return kRowHeight;
}

GameObject* SongMenuPanel::cellView(engine::RecyclingListView& list, int row, GameObject* reused) {
    SongCellView* cell = reused ? reused->getComponent<SongCellView>() : nullptr;
    if (!cell) {
        // Made under the content at once, so its texts fit the row's width from the start.
        cell = &SongCellView::build(list.scrollView()->content()->gameObject());
        engine::Handle<SongMenuPanel> self(this);
        cell->onPlay = [self](const std::string& songId) {
            if (self) self->play(songId);
        };
    }
    cell->setTextMetrics(metrics_);
    const Song& song = songs_[static_cast<std::size_t>(row)];
    cell->updateInfo(song, *hub_, row + 1);
    return &cell->gameObject();
}

void SongMenuPanel::play(const std::string& songId) const {
    if (onPlay) onPlay(songId);
}

}  // namespace tonkerel
