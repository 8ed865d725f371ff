#include "app/free_piano.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/piano_note_name.h"
#include "app/piano_voices.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/midi_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_image.h"
#include "screens/menu_palette.h"

namespace tonkerel {

namespace {

using engine::Key;
using engine::rgb;

struct KeyNote {
    Key key;
    int semitones;
};

// The Z row plays the base octave's white and black keys as on a keyboard drawn over the
// letters; the Q row (with the digits for its black keys) goes on an octave and a third above.
constexpr std::array<KeyNote, 29> kKeyMap{{
    {Key::Z, 0},       {Key::S, 1},  {Key::X, 2},       {Key::D, 3},       {Key::C, 4},
    {Key::V, 5},       {Key::G, 6},  {Key::B, 7},       {Key::H, 8},       {Key::N, 9},
    {Key::J, 10},      {Key::M, 11}, {Key::Q, 12},      {Key::Digit2, 13}, {Key::W, 14},
    {Key::Digit3, 15}, {Key::E, 16}, {Key::R, 17},      {Key::Digit5, 18}, {Key::T, 19},
    {Key::Digit6, 20}, {Key::Y, 21}, {Key::Digit7, 22}, {Key::U, 23},      {Key::I, 24},
    {Key::Digit9, 25}, {Key::O, 26}, {Key::Digit0, 27}, {Key::P, 28},
}};
constexpr int kHighestNote = FreePiano::kLowestNote + FreePiano::kKeyCount - 1;

constexpr std::array<int, FreePiano::kWhiteKeyCount> kWhiteNotes = [] {
    std::array<int, FreePiano::kWhiteKeyCount> notes{};
    int at = 0;
    for (int note = FreePiano::kLowestNote; note <= kHighestNote; ++note) {
        const int pc = note % 12;
        if (pc != 1 && pc != 3 && pc != 6 && pc != 8 && pc != 10)
            notes[static_cast<std::size_t>(at++)] = note;
    }
    return notes;
}();

// For each key, the index of its white key, or of the white key left of a black one.
constexpr std::array<int, FreePiano::kKeyCount> kWhiteIndex = [] {
    std::array<int, FreePiano::kKeyCount> index{};
    int white = -1;
    for (int note = FreePiano::kLowestNote; note <= kHighestNote; ++note) {
        const int pc = note % 12;
        if (pc != 1 && pc != 3 && pc != 6 && pc != 8 && pc != 10) ++white;
        index[static_cast<std::size_t>(note - FreePiano::kLowestNote)] = white;
    }
    return index;
}();

constexpr engine::Color kWhiteTop = rgb(252, 252, 255);
constexpr engine::Color kWhiteBottom = rgb(212, 218, 240);
constexpr engine::Color kBlackTop = rgb(44, 48, 88);
constexpr engine::Color kBlackBottom = rgb(10, 12, 30);
constexpr engine::Color kRingWhiteTop = rgb(196, 244, 255);
constexpr engine::Color kRingWhiteBottom = rgb(150, 212, 240);
constexpr engine::Color kRingBlackTop = rgb(62, 126, 176);
constexpr engine::Color kRingBlackBottom = rgb(28, 62, 112);
constexpr engine::Color kPressedBlackBottom = rgb(18, 104, 156);

constexpr int kWheelKeys = 3;

int keyIndex(int note) {
    return note - FreePiano::kLowestNote;
}
bool onKeyboard(int note) {
    return note >= FreePiano::kLowestNote && note <= kHighestNote;
}

void colour(engine::UiImage* face, bool black, int lit) {
    if (!face) return;
    using namespace menu_palette;
    if (lit == 1) {
        face->color = black ? kCyanDeep : kCyan;
        face->gradientBottom = black ? kPressedBlackBottom : kCyanDeep;
    } else if (lit == 2) {
        face->color = black ? kRingBlackTop : kRingWhiteTop;
        face->gradientBottom = black ? kRingBlackBottom : kRingWhiteBottom;
    } else {
        face->color = black ? kBlackTop : kWhiteTop;
        face->gradientBottom = black ? kBlackBottom : kWhiteBottom;
    }
}

void place(engine::UiImage* face, float x, float y, float w, float h) {
    if (!face) return;
    engine::RectTransform& rect = engine::RectTransform::ensure(face->gameObject());
    rect.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.pivot = {0.0f, 0.0f};
    rect.sizeDelta = {w, h};
    rect.setAnchoredPosition({x, y});
}

}  // namespace

const char* FreePiano::fromName(From from) {
    switch (from) {
        case From::Touch:
            return "touch";
        case From::Keys:
            return "keys";
        case From::Midi:
            return "midi";
    }
    return "touch";
}

int FreePiano::whiteNote(int whiteIndex) {
    return kWhiteNotes[static_cast<std::size_t>(std::clamp(whiteIndex, 0, kWhiteKeyCount - 1))];
}

bool FreePiano::isBlack(int note) {
    const int pc = ((note % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

int FreePiano::noteAt(engine::Vec2 point, float whiteWidth, float height) {
    if (whiteWidth <= 0.0f || point.x < 0.0f || point.y < 0.0f || point.y > height) return -1;
    const int white = static_cast<int>(point.x / whiteWidth);
    if (white >= kWhiteKeyCount) return -1;
    if (point.y >= height * (1.0f - kBlackHeightShare)) {
        // The black keys straddle the line between two white ones.
        const int line = static_cast<int>(std::lround(point.x / whiteWidth));
        const float off = point.x - static_cast<float>(line) * whiteWidth;
        if (line >= 1 && line < kWhiteKeyCount &&
            std::fabs(off) < whiteWidth * kBlackWidthShare * 0.5f) {
            const int black = whiteNote(line - 1) + 1;
            if (isBlack(black)) return black;
        }
    }
    return whiteNote(white);
}

bool FreePiano::isOpen() const {
    return gameObject().activeInHierarchy();
}

void FreePiano::open() {
    keyNotes_.fill(-1);
    lit_.fill(Lit::Unknown);
    if (parts_.voices) parts_.voices->holdClips();
    gameObject().setActive(true);
    gameObject().setAsLastSibling();
    canvasWidth_ = -1.0f;
    layout();
    // The computer keyboard's two octaves in the middle of the view.
    scrollTo(12 * (octave_ + 1) + 14);
    refreshLights();
    refreshTexts();
    if (onOpened) onOpened();
}

void FreePiano::close() {
    releaseEverything();
    if (parts_.voices) parts_.voices->dropClips();
    gameObject().setActive(false);
}

bool FreePiano::held(int note) const {
    return onKeyboard(note) && holders_[static_cast<std::size_t>(keyIndex(note))] > 0;
}

bool FreePiano::sustainDown() const {
    return keyPedal_ || midiPedal_ || latch_;
}

void FreePiano::toggleSustainLatch() {
    latch_ = !latch_;
    applySustain();
}

void FreePiano::shiftOctave(int octaves) {
    const int next = std::clamp(octave_ + octaves, kLowestOctave, kHighestOctave);
    if (next == octave_) return;
    octave_ = next;
    scrollTo(12 * (octave_ + 1) + 14);
}

void FreePiano::midi(const engine::MidiEvent& event) {
    switch (event.type) {
        case engine::MidiEvent::Type::NoteOn:
            if (!onKeyboard(event.note)) return;
            // A second strike without a release between (some keyboards do) holds once.
            if (midiHeld_[static_cast<std::size_t>(keyIndex(event.note))])
                release(event.note, From::Midi);
            midiHeld_[static_cast<std::size_t>(keyIndex(event.note))] = true;
            press(event.note, event.value, From::Midi);
            break;
        case engine::MidiEvent::Type::NoteOff:
            if (!onKeyboard(event.note) ||
                !midiHeld_[static_cast<std::size_t>(keyIndex(event.note))])
                return;
            midiHeld_[static_cast<std::size_t>(keyIndex(event.note))] = false;
            release(event.note, From::Midi);
            break;
        case engine::MidiEvent::Type::Sustain:
            midiPedal_ = event.pedalDown();
            applySustain();
            break;
    }
}

void FreePiano::press(int note, int velocity, From from) {
    if (!onKeyboard(note)) return;
    std::uint8_t& holders = holders_[static_cast<std::size_t>(keyIndex(note))];
    if (holders < 255) ++holders;
    // Every press strikes, even of a key something else holds: a string can be struck again.
    const bool sounded = parts_.voices && parts_.voices->noteOn(note, velocity);
    if (onNote) onNote(note, velocity, sounded ? PianoVoices::gainFor(velocity) : 0.0f, true, from);
}

void FreePiano::release(int note, From from) {
    if (!onKeyboard(note)) return;
    std::uint8_t& holders = holders_[static_cast<std::size_t>(keyIndex(note))];
    if (holders == 0) return;
    if (--holders > 0) return;
    if (parts_.voices) parts_.voices->noteOff(note);
    if (onNote) onNote(note, 0, 0.0f, false, from);
}

void FreePiano::releaseEverything() {
    for (Finger& f : fingers_) {
        if (f.id >= 0 && !f.scrolling) release(f.note, From::Touch);
        f = Finger{};
    }
    for (int& note : keyNotes_) {
        if (note >= 0) release(note, From::Keys);
        note = -1;
    }
    for (int i = 0; i < kKeyCount; ++i) {
        if (!midiHeld_[static_cast<std::size_t>(i)]) continue;
        midiHeld_[static_cast<std::size_t>(i)] = false;
        release(kLowestNote + i, From::Midi);
    }
    keyPedal_ = midiPedal_ = latch_ = false;
    applySustain();
    if (parts_.voices) parts_.voices->releaseAll();
}

void FreePiano::applySustain() {
    const bool down = sustainDown();
    if (parts_.voices) parts_.voices->setSustain(down);
    if (down == sustainShown_) return;
    sustainShown_ = down;
    if (parts_.sustainText) parts_.sustainText->setText(down ? "Sustain: On" : "Sustain: Off");
    if (onSustain) onSustain(down);
}

FreePiano::Finger* FreePiano::finger(int id) {
    for (Finger& f : fingers_) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

engine::RectF FreePiano::keyboardRect() const {
    const engine::RectTransform* rect =
        parts_.keyboard ? engine::RectTransform::of(*parts_.keyboard) : nullptr;
    return rect ? rect->rectInCanvas() : engine::RectF{};
}

bool FreePiano::hitsThisScreen(engine::Vec2 screen) const {
    // What covers the screen (a popup window, a toast) takes the finger instead.
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return true;
    if (!events->eventsEnabled()) return false;
    const engine::UiHit hit = events->raycast(screen);
    for (const engine::GameObject* at = hit.graphic ? &hit.graphic->gameObject() : nullptr; at;
         at = at->parent()) {
        if (at == &gameObject()) return true;
    }
    return false;
}

bool FreePiano::touchesKeys(engine::Vec2 screen, engine::Vec2& local) const {
    if (!parts_.canvas) return false;
    const engine::Vec2 point = parts_.canvas->screenToCanvas(screen);
    const engine::RectF rect = keyboardRect();
    if (point.x < rect.x || point.x >= rect.x + rect.w || point.y < rect.y ||
        point.y > rect.y + rect.h)
        return false;
    local = {point.x - rect.x + offset_, point.y - rect.y};
    return true;
}

bool FreePiano::touchesStrip(engine::Vec2 screen, float& share) const {
    if (!parts_.canvas || !parts_.strip || !parts_.strip->activeInHierarchy()) return false;
    const engine::Vec2 point = parts_.canvas->screenToCanvas(screen);
    const engine::RectF rect = engine::RectTransform::of(*parts_.strip)->rectInCanvas();
    if (point.x < rect.x || point.x > rect.x + rect.w || point.y < rect.y ||
        point.y > rect.y + rect.h)
        return false;
    share = rect.w > 0.0f ? (point.x - rect.x) / rect.w : 0.0f;
    return true;
}

void FreePiano::handleTouches() {
    const float height = keyboardRect().h;
    for (const engine::Touch& touch : engine().input().touches()) {
        Finger* f = finger(touch.fingerId);
        engine::Vec2 local{};
        float share = 0.0f;
        switch (touch.phase) {
            case engine::TouchPhase::Began: {
                if (f || !hitsThisScreen(touch.position)) break;
                Finger* free = finger(-1);
                if (!free) break;
                if (touchesKeys(touch.position, local)) {
                    *free = {touch.fingerId, noteAt(local, whiteWidth_, height), false};
                    press(free->note, kPlainVelocity, From::Touch);
                } else if (touchesStrip(touch.position, share)) {
                    *free = {touch.fingerId, -1, true};
                    setOffset(share * static_cast<float>(kWhiteKeyCount) * whiteWidth_ -
                              canvasWidth_ * 0.5f);
                }
                break;
            }
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary: {
                if (!f) break;
                if (f->scrolling) {
                    if (touchesStrip(touch.position, share))
                        setOffset(share * static_cast<float>(kWhiteKeyCount) * whiteWidth_ -
                                  canvasWidth_ * 0.5f);
                    break;
                }
                // A finger sliding across the keys plays each key it reaches.
                const int note =
                    touchesKeys(touch.position, local) ? noteAt(local, whiteWidth_, height) : -1;
                if (note == f->note) break;
                release(f->note, From::Touch);
                f->note = note;
                press(note, kPlainVelocity, From::Touch);
                break;
            }
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (!f) break;
                if (!f->scrolling) release(f->note, From::Touch);
                *f = Finger{};
                break;
        }
    }
    // Fingers the input dropped without an end (the window lost the focus) let go too.
    for (Finger& f : fingers_) {
        if (f.id < 0) continue;
        const auto& touches = engine().input().touches();
        const bool present =
            std::any_of(touches.begin(), touches.end(),
                        [&f](const engine::Touch& touch) { return touch.fingerId == f.id; });
        if (present) continue;
        if (!f.scrolling) release(f.note, From::Touch);
        f = Finger{};
    }
}

void FreePiano::handleKeys() {
    const engine::Input& input = engine().input();
    if (input.getKeyDown(Key::Left)) shiftOctave(-1);
    if (input.getKeyDown(Key::Right)) shiftOctave(1);
    const int base = 12 * (octave_ + 1);
    for (const KeyNote& mapped : kKeyMap) {
        int& struck = keyNotes_[static_cast<std::size_t>(mapped.key)];
        if (input.getKeyDown(mapped.key) && struck < 0) {
            struck = base + mapped.semitones;
            press(struck, kPlainVelocity, From::Keys);
        } else if (struck >= 0 && !input.getKey(mapped.key)) {
            release(struck, From::Keys);
            struck = -1;
        }
    }
    keyPedal_ = input.getKey(Key::Shift);
    applySustain();
}

void FreePiano::handleWheel() {
    const engine::Input& input = engine().input();
    const engine::Vec2 notches = input.wheelDelta();
    if ((notches.x == 0.0f && notches.y == 0.0f) || !hitsThisScreen(input.wheelPosition())) return;
    // Away from the player goes down the keyboard, as a sideways list scrolls.
    setOffset(offset_ - (notches.y - notches.x) * static_cast<float>(kWheelKeys) * whiteWidth_);
}

void FreePiano::setOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset_);
    if (parts_.keys)
        engine::RectTransform::ensure(*parts_.keys).setAnchoredPosition({-offset_, 0.0f});
    if (parts_.stripWindow && maxOffset_ > 0.0f) {
        const float total = static_cast<float>(kWhiteKeyCount) * whiteWidth_;
        const float stripHeight =
            parts_.strip ? engine::RectTransform::of(*parts_.strip)->size().y : 0.0f;
        place(parts_.stripWindow, offset_ / total * canvasWidth_, -4.0f,
              canvasWidth_ / total * canvasWidth_, stripHeight + 8.0f);
    }
}

void FreePiano::scrollTo(int note) {
    if (!onKeyboard(note)) return;
    const float centre =
        (static_cast<float>(kWhiteIndex[static_cast<std::size_t>(keyIndex(note))]) + 0.5f) *
        whiteWidth_;
    setOffset(centre - canvasWidth_ * 0.5f);
}

std::optional<engine::Vec2> FreePiano::keyOnScreen(int note) const {
    if (!onKeyboard(note) || !parts_.canvas) return std::nullopt;
    const engine::RectF rect = keyboardRect();
    const float line = static_cast<float>(kWhiteIndex[static_cast<std::size_t>(keyIndex(note))]);
    const bool black = isBlack(note);
    const float x = (black ? line + 1.0f : line + 0.5f) * whiteWidth_ - offset_;
    const float y = black ? rect.h * (1.0f - kBlackHeightShare * 0.5f) : rect.h * 0.2f;
    if (x < 1.0f || x > rect.w - 1.0f) return std::nullopt;
    return engine::Vec2{rect.x + x, rect.y + y} * parts_.canvas->scaleFactor();
}

void FreePiano::placeKeys(engine::GameObject& row,
                          const std::array<engine::UiImage*, kKeyCount>& faces, float whiteWidth,
                          float height) {
    engine::RectTransform& rowRect = engine::RectTransform::ensure(row);
    rowRect.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rowRect.pivot = {0.0f, 0.0f};
    rowRect.sizeDelta = {whiteWidth * static_cast<float>(kWhiteKeyCount), height};
    const float gap = std::max(1.0f, whiteWidth * 0.06f);
    const float blackWidth = whiteWidth * kBlackWidthShare;
    const float blackHeight = height * kBlackHeightShare;
    for (int i = 0; i < kKeyCount; ++i) {
        const int note = kLowestNote + i;
        const float line = static_cast<float>(kWhiteIndex[static_cast<std::size_t>(i)]);
        engine::UiImage* face = faces[static_cast<std::size_t>(i)];
        if (isBlack(note)) {
            place(face, (line + 1.0f) * whiteWidth - blackWidth * 0.5f, height - blackHeight,
                  blackWidth, blackHeight);
        } else {
            place(face, line * whiteWidth + gap * 0.5f, 0.0f, whiteWidth - gap, height);
        }
        if (face) face->cornerRadius = std::min(6.0f, whiteWidth * 0.15f);
    }
}

void FreePiano::layout() {
    if (!parts_.canvas || !parts_.keyboard || !parts_.keys) return;
    const float width = parts_.canvas->size().x;
    if (width == canvasWidth_) return;
    const float keepCentre =
        canvasWidth_ > 0.0f ? (offset_ + canvasWidth_ * 0.5f) / whiteWidth_ : -1.0f;
    canvasWidth_ = width;
    whiteWidth_ = std::max(kMinWhiteWidth, width / static_cast<float>(kWhiteKeyCount));
    const float total = whiteWidth_ * static_cast<float>(kWhiteKeyCount);
    maxOffset_ = std::max(0.0f, total - width);
    const float height = engine::RectTransform::of(*parts_.keyboard)->size().y;
    placeKeys(*parts_.keys, parts_.faces, whiteWidth_, height);
    if (parts_.strip) {
        // The overview shows only when there is something to scroll to.
        parts_.strip->setActive(maxOffset_ > 0.0f);
        const float stripHeight = engine::RectTransform::of(*parts_.strip)->size().y;
        if (parts_.stripKeys)
            placeKeys(*parts_.stripKeys, parts_.stripFaces,
                      width / static_cast<float>(kWhiteKeyCount), stripHeight);
    }
    shownOctave_ = -1;
    setOffset(keepCentre >= 0.0f ? keepCentre * whiteWidth_ - width * 0.5f : offset_);
}

void FreePiano::refreshLights() {
    for (int i = 0; i < kKeyCount; ++i) {
        const int note = kLowestNote + i;
        Lit want = Lit::Off;
        if (holders_[static_cast<std::size_t>(i)] > 0) {
            want = Lit::Pressed;
        } else if (parts_.voices && parts_.voices->sustained(note)) {
            want = Lit::Ringing;
        }
        // Only the keys that change are touched.
        Lit& shown = lit_[static_cast<std::size_t>(i)];
        if (want == shown) continue;
        shown = want;
        for (engine::UiImage* face : {parts_.faces[static_cast<std::size_t>(i)],
                                      parts_.stripFaces[static_cast<std::size_t>(i)]})
            colour(face, isBlack(note), static_cast<int>(want));
    }
}

void FreePiano::refreshTexts() {
    if (octave_ != shownOctave_) {
        shownOctave_ = octave_;
        const int base = 12 * (octave_ + 1);
        const int top = base + kKeyMap.back().semitones;
        if (parts_.rangeText)
            parts_.rangeText->setText("Keys " + PianoNoteName::format(base) + " \u2013 " +
                                      PianoNoteName::format(top));
        if (parts_.keysRange) {
            const int low = std::max(base, kLowestNote);
            const int high = std::min(top, kHighestNote);
            const float x0 =
                static_cast<float>(kWhiteIndex[static_cast<std::size_t>(keyIndex(low))]) *
                whiteWidth_;
            const float x1 =
                static_cast<float>(kWhiteIndex[static_cast<std::size_t>(keyIndex(high))] + 1) *
                whiteWidth_;
            place(parts_.keysRange, x0, -14.0f, x1 - x0, 8.0f);
        }
    }
    const int senders = midi_ && midi_->isOpen() ? midi_->connectedSenders() : -1;
    if (parts_.midiText && senders != shownSenders_) {
        shownSenders_ = senders;
        if (senders < 0) {
            parts_.midiText->setText("MIDI: no keyboard input on this machine");
        } else if (senders == 0) {
            parts_.midiText->setText("MIDI: plug in a keyboard, or connect to port " +
                                     std::to_string(midi_->client()) + ":" +
                                     std::to_string(midi_->port()));
        } else {
            parts_.midiText->setText("MIDI: " + std::to_string(senders) +
                                     (senders == 1 ? " keyboard" : " keyboards") + " connected");
        }
    }
}

void FreePiano::update() {
    layout();
    handleTouches();
    handleKeys();
    handleWheel();
    refreshLights();
    refreshTexts();
}

}  // namespace tonkerel
