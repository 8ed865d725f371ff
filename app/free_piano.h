// The free piano: all 88 keys, played by fingers and the mouse (several keys at once, and a
// finger sliding across the keys plays each one it reaches), by the computer keyboard (the
// Z row from C and the Q row an octave up, as a tracker lays them out, about two octaves from
// the base octave; Left and Right shift it an octave, Shift is the sustain pedal: Space and
// Return stay with the focused control), and by MIDI
// keyboards (notes with their velocity and the sustain pedal, handed in by the caller).
// Pressed keys light up, keys the pedal holds stay softly lit. On a window too narrow for 88
// keys the keys scroll sideways: the wheel, or a finger on the overview strip above them.
// Everything it needs is made when the screen is built; a frame of it allocates nothing.
// Sits on the screen's root; FreePianoScreen lays out what it moves. Depends on the engine's
// input and UI, PianoVoices and MidiEvent.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/key.h"
#include "engine/render/draw_list.h"

namespace engine {
class Canvas;
class GameObject;
class MidiInput;
class Text;
class UiImage;
struct MidiEvent;
}  // namespace engine

namespace tonkerel {

class PianoVoices;

class FreePiano : public engine::Component {
public:
    static constexpr int kLowestNote = 21;
    static constexpr int kKeyCount = 88;
    static constexpr int kWhiteKeyCount = 52;
    static constexpr int kBlackKeyCount = 36;
    // Touches and the computer keyboard have no velocity of their own: a firm middle one.
    static constexpr int kPlainVelocity = 96;
    // The narrowest a white key gets (canvas units): two and a half octaves on a phone, all 88 keys
    // from 16:9 on.
    static constexpr float kMinWhiteWidth = 36.0f;
    static constexpr float kBlackWidthShare = 0.58f;
    static constexpr float kBlackHeightShare = 0.62f;
    // The base octave of the computer keyboard: its Z row starts at C of it (C3 by default,
    // so the Q row starts at middle C).
    static constexpr int kDefaultOctave = 3;
    static constexpr int kLowestOctave = 0;
    static constexpr int kHighestOctave = 6;
    static constexpr int kMostFingers = 16;

    enum class From : std::uint8_t { Touch, Keys, Midi };
    static const char* fromName(From from);

    // What FreePianoScreen builds and this moves and lights.
    struct Parts {
        engine::Canvas* canvas = nullptr;
        PianoVoices* voices = nullptr;
        // The visible strip of keys (takes the touches) and the row it scrolls.
        engine::GameObject* keyboard = nullptr;
        engine::GameObject* keys = nullptr;
        std::array<engine::UiImage*, kKeyCount> faces{};
        // Under the keys the computer keyboard plays.
        engine::UiImage* keysRange = nullptr;
        // The overview of all keys and the frame of the part in view.
        engine::GameObject* strip = nullptr;
        engine::GameObject* stripKeys = nullptr;
        std::array<engine::UiImage*, kKeyCount> stripFaces{};
        engine::UiImage* stripWindow = nullptr;
        engine::Text* rangeText = nullptr;
        engine::Text* sustainText = nullptr;
        engine::Text* midiText = nullptr;
    };
    void setParts(const Parts& parts) { parts_ = parts; }
    // The MIDI input whose state the screen shows (none: no MIDI here).
    void showMidiOf(const engine::MidiInput* midi) { midi_ = midi; }

    void open();
    void close();
    bool isOpen() const;

    // A MIDI keyboard's event while the screen is open.
    void midi(const engine::MidiEvent& event);
    void shiftOctave(int octaves);
    int octave() const { return octave_; }
    // The screen's sustain control: latched on until pressed again.
    void toggleSustainLatch();
    bool sustainDown() const;

    // Where a key's centre is on the screen now (pixels, origin bottom left), low enough on a
    // white key to miss the black ones; nothing while it is scrolled out of view.
    std::optional<engine::Vec2> keyOnScreen(int note) const;
    // Scrolls so that `note` is in the middle (as far as the keyboard goes).
    void scrollTo(int note);
    float scrollOffset() const { return offset_; }
    bool held(int note) const;

    // Every key struck or let go, and the pedal: for the report.
    std::function<void(int note, int velocity, float gain, bool on, From from)> onNote;
    std::function<void(bool down)> onSustain;
    std::function<void()> onOpened;

    // The white keys from A0 up, and the key under a point of the keyboard (canvas units from
    // its bottom left, unscrolled) for white keys `whiteWidth` wide and `height` tall.
    static int whiteNote(int whiteIndex);
    static bool isBlack(int note);
    static int noteAt(engine::Vec2 point, float whiteWidth, float height);

protected:
    void update() override;

private:
    struct Finger {
        int id = -1;
        int note = -1;
        bool scrolling = false;
    };
    enum class Lit : std::uint8_t { Off, Pressed, Ringing, Unknown };

    void layout();
    void placeKeys(engine::GameObject& row, const std::array<engine::UiImage*, kKeyCount>& faces,
                   float whiteWidth, float height);
    void handleTouches();
    void handleKeys();
    void handleWheel();
    void applySustain();
    void refreshLights();
    void refreshTexts();
    void press(int note, int velocity, From from);
    void release(int note, From from);
    void releaseEverything();
    Finger* finger(int id);
    bool touchesKeys(engine::Vec2 screen, engine::Vec2& local) const;
    bool touchesStrip(engine::Vec2 screen, float& share) const;
    bool hitsThisScreen(engine::Vec2 screen) const;
    void setOffset(float offset);
    engine::RectF keyboardRect() const;

    Parts parts_;
    const engine::MidiInput* midi_ = nullptr;
    std::array<Finger, kMostFingers> fingers_{};
    // Who holds each key down now: fingers, computer keys and MIDI notes together.
    std::array<std::uint8_t, kKeyCount> holders_{};
    std::array<bool, kKeyCount> midiHeld_{};
    std::array<Lit, kKeyCount> lit_{};
    // The note each computer key struck, so an octave shift lets go of the right one.
    std::array<int, static_cast<std::size_t>(engine::Key::Count)> keyNotes_{};
    int octave_ = kDefaultOctave;
    bool keyPedal_ = false;
    bool midiPedal_ = false;
    bool latch_ = false;
    bool sustainShown_ = false;
    float whiteWidth_ = kMinWhiteWidth;
    float canvasWidth_ = -1.0f;
    float offset_ = 0.0f;
    float maxOffset_ = 0.0f;
    int shownOctave_ = -1;
    int shownSenders_ = -2;
};

}  // namespace tonkerel
