#include "app/unlock_song_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "screens/menu_palette.h"
#include "screens/song_cell_view.h"

namespace tonkerel {
namespace {

using namespace menu_palette;

using engine::Color;
using engine::GameObject;
using engine::Vec2;

using engine::rgb;

constexpr Vec2 kCardSize{580.0f, 610.0f};

// The two buttons' looks: a bright face for Play, a quiet glassy one for Later.
struct PillLook {
    Color top;
    Color bottom;
    Color rim;
    Color ink;
    float fontSize;
};
constexpr PillLook kPlayLook{rgb(140, 248, 255), rgb(28, 160, 214), rgb(255, 255, 255, 0.85f),
                             rgb(12, 24, 44), 46.0f};
constexpr PillLook kLaterLook{rgb(255, 255, 255, 0.10f), rgb(255, 255, 255, 0.04f),
                              rgb(255, 255, 255, 0.35f), rgb(255, 255, 255, 0.85f), 30.0f};

// A pill with a gradient face, a rim and a centred caption, `y` above the card's bottom.
engine::Button& pill(GameObject& card, const char* name, float y, Vec2 size, const PillLook& look,
                     const char* caption) {
    GameObject& object = engine::UiBuilder::place(card, name, {0.5f, 0.0f}, {0.0f, y}, size);
    engine::UiImage& face =
        engine::UiBuilder::gradient(object, look.top, look.bottom, size.y * 0.5f);
    face.outlineColor = look.rim;
    face.outlineThickness = 3.0f;
    engine::UiBuilder::text(object, "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, size, look.fontSize,
                            look.ink, caption);
    engine::Button* button = object.addComponent<engine::Button>();
    button->setTargetGraphic(&face);
    return *button;
}

// A gold medal with a note, set into the card's top edge.
void medallion(GameObject& card) {
    GameObject& halo =
        engine::UiBuilder::place(card, "Halo", {0.5f, 1.0f}, {0.0f, 0.0f}, {220.0f, 220.0f});
    engine::UiBuilder::gradient(halo, rgb(255, 214, 102, 0.22f), rgb(255, 214, 102, 0.0f), 110.0f)
        .raycastTarget = false;
    GameObject& medal =
        engine::UiBuilder::place(card, "Medal", {0.5f, 1.0f}, {0.0f, 0.0f}, {124.0f, 124.0f});
    engine::UiImage& disc =
        engine::UiBuilder::gradient(medal, rgb(255, 236, 150), kGoldDeep, 62.0f);
    disc.outlineColor = rgb(255, 255, 255, 0.9f);
    disc.outlineThickness = 4.0f;
    engine::UiBuilder::text(medal, "Note", {0.5f, 0.5f}, {-3.0f, 2.0f}, {124.0f, 124.0f}, 72.0f,
                            rgb(110, 58, 8), "\u266B");
    // A few sparkles scattered round the medal.
    struct Sparkle {
        Vec2 at;
        float size;
    };
    constexpr Sparkle kSparkles[] = {{{-118.0f, 26.0f}, 34.0f},
                                     {{-86.0f, -44.0f}, 20.0f},
                                     {{112.0f, 40.0f}, 26.0f},
                                     {{96.0f, -30.0f}, 36.0f},
                                     {{146.0f, -8.0f}, 16.0f}};
    for (const Sparkle& sparkle : kSparkles) {
        engine::UiBuilder::text(card, "Sparkle", {0.5f, 1.0f}, sparkle.at,
                                {sparkle.size, sparkle.size}, sparkle.size,
                                rgb(255, 230, 150, 0.9f), "\u2726");
    }
}

}  // namespace

UnlockSongScreen UnlockSongScreen::build(GameObject& canvas) {
    UnlockSongScreen screen;
    GameObject& root = engine::UiBuilder::fill(canvas, "UnlockSongScreen");
    // The backdrop takes every touch that misses the card's buttons.
    root.addComponent<engine::UiImage>()->color = rgb(4, 6, 20, 0.74f);
    screen.root = &root;

    GameObject& card =
        engine::UiBuilder::place(root, "Card", {0.5f, 0.5f}, {0.0f, 10.0f}, kCardSize);
    engine::UiImage& face =
        engine::UiBuilder::gradient(card, rgb(78, 66, 168), rgb(30, 28, 84), 40.0f);
    face.outlineColor = rgb(255, 214, 102, 0.6f);
    face.outlineThickness = 3.0f;
    medallion(card);
    engine::UiBuilder::text(card, "Title", {0.5f, 1.0f}, {0.0f, -118.0f}, {540.0f, 56.0f}, 42.0f,
                            rgb(255, 226, 132), kTitle);
    engine::UiBuilder::text(card, "Subtitle", {0.5f, 1.0f}, {0.0f, -162.0f}, {540.0f, 32.0f}, 23.0f,
                            rgb(255, 255, 255, 0.62f), "It is waiting in your song list");

    GameObject& slot =
        engine::UiBuilder::place(card, "SongSlot", {0.5f, 1.0f}, {0.0f, -270.0f}, {556.0f, 164.0f});
    screen.cell = &SongCellView::build(slot, "UnlockSongCell", true);

    screen.play =
        &pill(card, "ButtonPlayUnlock", 162.0f, {400.0f, 104.0f}, kPlayLook, "\u25B6  Play");
    screen.close = &pill(card, "ButtonCloseUnlock", 62.0f, {250.0f, 66.0f}, kLaterLook, "Later");
    root.setActive(false);
    return screen;
}

}  // namespace tonkerel
