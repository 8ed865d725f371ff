#include "app/free_piano_screen.h"

#include <string>

#include "app/free_piano.h"
#include "app/main_menu_layout.h"
#include "app/midi_keyboard.h"
#include "app/piano_note_name.h"
#include "app/piano_voices.h"
#include "app/screen_frame.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "framework/button_click_sound.h"
#include "gameplay/game_controller.h"
#include "gameplay/note_player.h"
#include "screens/main_menu_controller.h"
#include "screens/menu_palette.h"

namespace tonkerel {

namespace {

using namespace menu_palette;

using engine::GameObject;
using engine::rgb;
using engine::UiBuilder;
using engine::Vec2;

constexpr Vec2 kTop{0.5f, 1.0f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kSoftText = rgb(176, 196, 246);
constexpr Vec2 kButtonSize{88.0f, 60.0f};

// A strip across the bottom of the panel, `height` tall, `bottom` above its bottom edge.
GameObject& band(GameObject& parent, const char* name, float bottom, float height) {
    GameObject& object = UiBuilder::object(parent, name);
    engine::RectTransform& rect = *engine::RectTransform::of(object);
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.pivot = {0.5f, 0.0f};
    rect.sizeDelta = {0.0f, height};
    rect.setAnchoredPosition({0.0f, bottom});
    return object;
}

// The 88 faces of a row of keys, whites first so the blacks lie over them; FreePiano places
// them. `labels` names each C by its octave.
void keyFaces(GameObject& row, std::array<engine::UiImage*, FreePiano::kKeyCount>& faces,
              bool labels) {
    for (const bool black : {false, true}) {
        for (int i = 0; i < FreePiano::kKeyCount; ++i) {
            const int note = FreePiano::kLowestNote + i;
            if (FreePiano::isBlack(note) != black) continue;
            GameObject& key = UiBuilder::object(row, "PianoKey" + std::to_string(note));
            engine::UiImage& face = UiBuilder::gradient(key, kWhite, kWhite);
            face.raycastTarget = false;
            if (!black) {
                face.outlineColor = rgb(120, 130, 170, 0.6f);
                face.outlineThickness = labels ? 1.0f : 0.0f;
            }
            faces[static_cast<std::size_t>(i)] = &face;
            if (!labels || note % 12 != 0) continue;
            engine::Text& label = UiBuilder::text(
                key, "Octave", {0.5f, 0.0f}, {0.0f, 26.0f}, {60.0f, 28.0f}, 17.0f,
                note == 60 ? rgb(20, 70, 140) : rgb(80, 90, 130), PianoNoteName::format(note));
            label.raycastTarget = false;
        }
    }
}

engine::Button& control(GameObject& parent, const char* name, Vec2 at, Vec2 size, const char* text,
                        bool bright, engine::Text** label = nullptr) {
    engine::Button& button =
        MainMenuLayout::pill(parent, name, kTop, at, size, text, bright, label);
    // A plain click: the button melody would sound over what the player plays.
    ButtonClickSound::attach(button, ButtonClickSound::Kind::Tap);
    return button;
}

void buildHeader(GameObject& root, FreePianoScreen& screen, FreePiano::Parts& parts) {
    screen.back = &MainMenuLayout::pill(root, FreePianoScreen::kBackName, {0.0f, 1.0f},
                                        {82.0f, -58.0f}, {124.0f, 58.0f}, "Back", false);
    ButtonClickSound::attach(*screen.back, ButtonClickSound::Kind::Cancel);
    UiBuilder::text(root, "Title", kTop, {0.0f, -58.0f}, {360.0f, 70.0f}, 46.0f, kWhite,
                    "Free piano");
    parts.midiText = &UiBuilder::text(root, "MidiState", kTop, {0.0f, -128.0f}, {620.0f, 34.0f},
                                      21.0f, kSoftText);
    UiBuilder::text(root, "KeysHint", kTop, {0.0f, -166.0f}, {620.0f, 34.0f}, 20.0f, kSoftText,
                    "Z\u2013M and Q\u2013P play \u00b7 \u2190 \u2192 octave \u00b7 Shift sustains");
    screen.octaveDown =
        &control(root, "ButtonOctaveDown", {-246.0f, -236.0f}, kButtonSize, "\u25c0", false);
    parts.rangeText = &UiBuilder::text(root, "KeysRange", kTop, {-122.0f, -236.0f}, {160.0f, 40.0f},
                                       23.0f, kWhite);
    screen.octaveUp =
        &control(root, "ButtonOctaveUp", {2.0f, -236.0f}, kButtonSize, "\u25b6", false);
    screen.sustain = &control(root, "ButtonSustain", {176.0f, -236.0f}, {212.0f, 60.0f},
                              "Sustain: Off", true, &parts.sustainText);
}

void buildKeyboard(GameObject& root, FreePiano::Parts& parts) {
    GameObject& strip = band(root, "PianoOverview",
                             FreePianoScreen::kKeysBottom + FreePianoScreen::kKeysHeight + 44.0f,
                             FreePianoScreen::kStripHeight);
    UiBuilder::gradient(strip, rgb(10, 12, 40, 0.7f), rgb(10, 12, 40, 0.7f));
    GameObject& stripKeys = UiBuilder::object(strip, "StripKeys");
    keyFaces(stripKeys, parts.stripFaces, false);
    GameObject& window = UiBuilder::object(strip, "StripWindow");
    parts.stripWindow =
        &UiBuilder::gradient(window, rgb(112, 244, 255, 0.16f), rgb(112, 244, 255, 0.16f), 6.0f);
    parts.stripWindow->outlineColor = kCyan;
    parts.stripWindow->outlineThickness = 3.0f;
    parts.stripWindow->raycastTarget = false;
    parts.strip = &strip;
    parts.stripKeys = &stripKeys;

    GameObject& keyboard =
        band(root, "PianoKeyboard", FreePianoScreen::kKeysBottom, FreePianoScreen::kKeysHeight);
    UiBuilder::gradient(keyboard, rgb(6, 8, 22), rgb(6, 8, 22));
    GameObject& keys = UiBuilder::object(keyboard, "Keys");
    keyFaces(keys, parts.faces, true);
    GameObject& range = UiBuilder::object(keys, "KeysRangeBar");
    parts.keysRange = &UiBuilder::gradient(range, kCyan, kCyanDeep, 4.0f);
    parts.keysRange->raycastTarget = false;
    // The felt along the top of the keys.
    GameObject& felt = UiBuilder::place(keyboard, "Felt", {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 8.0f});
    engine::RectTransform::of(felt)->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    UiBuilder::gradient(felt, rgb(140, 248, 255, 0.8f), kCyanDeep).raycastTarget = false;
    parts.keyboard = &keyboard;
    parts.keys = &keys;
}

}  // namespace

FreePianoScreen FreePianoScreen::build(engine::GameObject& canvas, const Services& services) {
    FreePianoScreen screen;
    GameObject& root = UiBuilder::fill(canvas, "FreePianoScreen");
    // Opaque, and it takes every touch the keys and controls do not.
    UiBuilder::gradient(root, kBackTop, kBackBottom);
    screen.root = &root;
    FreePiano::Parts parts;
    parts.canvas = canvas.getComponent<engine::Canvas>();
    // The backdrop covers the whole window; what is on it stays below a notch.
    GameObject& frame = UiBuilder::fill(root, "PianoFrame");
    if (services.room) {
        ScreenFrame* fit = frame.addComponent<ScreenFrame>();
        fit->room = services.room;
        fit->canvas = parts.canvas;
    }
    buildHeader(frame, screen, parts);
    buildKeyboard(frame, parts);
    screen.overview = parts.strip;

    // On an object of their own, so notes still fade out once the panel is hidden.
    GameObject& strings = canvas.scene().createObject("FreePianoVoices");
    screen.voices = strings.addComponent<PianoVoices>();
    screen.voices->makePlayers();
    if (GameController* controller = services.controller) {
        screen.voices->setClips(
            [controller](int note) { return controller->notePlayer().clipFor(note); });
    }
    parts.voices = screen.voices;

    screen.piano = root.addComponent<FreePiano>();
    screen.piano->setParts(parts);
    screen.piano->showMidiOf(services.midi);
    FreePiano* piano = screen.piano;
    screen.octaveDown->onClick.addListener([piano] { piano->shiftOctave(-1); });
    screen.octaveUp->onClick.addListener([piano] { piano->shiftOctave(1); });
    screen.sustain->onClick.addListener([piano] { piano->toggleSustainLatch(); });

    screen.midi = strings.addComponent<MidiKeyboard>();
    screen.midi->setInput(services.midi);
    screen.midi->setPiano(piano);
    screen.midi->setLanes(services.lanes);
    root.setActive(false);
    return screen;
}

void FreePianoScreen::attach(MainMenuController& menu, engine::Button& openButton) {
    menu_ = &menu;
    // The screen is copied about by value: the controls hold what it points to, not the screen.
    FreePianoScreen shown = *this;
    openButton.onClick.addListener([shown]() mutable { shown.open(); });
    back->onClick.addListener([shown]() mutable { shown.close(); });
}

bool FreePianoScreen::isOpen() const {
    return piano && piano->isOpen();
}

void FreePianoScreen::open() {
    if (menu_) menu_->hideMainMenu();
    piano->open();
}

void FreePianoScreen::close() {
    piano->close();
    if (menu_) menu_->showMainMenu();
}

}  // namespace tonkerel
