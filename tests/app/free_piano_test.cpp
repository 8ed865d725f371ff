// The free piano on the real main scene: opened from the menu by its control's name, played by
// fingers, computer keys and MIDI, with the pedal and the velocity heard in the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/free_piano.h"
#include "app/headless_game.h"
#include "app/main_scene.h"
#include "app/midi_keyboard.h"
#include "app/piano_voices.h"
#include "app/play_report.h"
#include "app/song_menu_panel.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/midi_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/app/main_scene_fixture.h"

namespace {

using engine::MidiEvent;
using nlohmann::json;
using tonkerel::FreePiano;
using tonkerel::PianoVoices;

class FreePianoTest : public scenetest::MainSceneFixture {
protected:
    void start(engine::Vec2 screen = {540.0f, 960.0f}, bool keepAudio = false) {
        engine::EngineOptions options;
        options.keepAudio = keepAudio;
        startEngine(options).input().screenSize = screen;
        report = std::make_unique<tonkerel::PlayReport>(engine->time(), "", 1);
        buildScene();
        main->reportTo(*report);
        frame();
        main->menu->showMainMenu();
        frame();
    }
    // As a script's "tap NAME" does.
    void tap(const char* name) {
        engine::GameObject* object = engine->scene().find(name);
        ASSERT_TRUE(object && object->activeInHierarchy()) << name;
        object->getComponent<engine::Button>()->click();
        frame();
    }
    FreePiano& piano() { return *main->piano.piano; }
    PianoVoices& voices() { return *main->piano.voices; }
    double now() const { return engine->time().realtimeSinceStartup(); }
    void finger(int id, int note, bool down = true) {
        const std::optional<engine::Vec2> at = piano().keyOnScreen(note);
        ASSERT_TRUE(at) << "note " << note << " is out of view";
        if (down) {
            engine->input().pressTouch(id, *at, now());
        } else {
            engine->input().releaseTouch(id, *at, now());
        }
    }
    void midi(MidiEvent::Type type, int note, int value) {
        main->midi.feed(
            {type, 0, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(value)});
    }
    json pianoEvents() const {
        json out = json::array();
        for (const json& event : report->events())
            if (event["type"] == "piano") out.push_back(event);
        return out;
    }

    std::unique_ptr<tonkerel::PlayReport> report;
};

TEST_F(FreePianoTest, FingersPlaySeveralKeysAtOnceAndASlidePlaysEachKeyItReaches) {
    start();
    tap("ButtonFreePiano");
    ASSERT_TRUE(piano().isOpen());
    finger(0, 60);
    finger(1, 66);  // F#4, a black key
    frame();
    EXPECT_TRUE(piano().held(60));
    EXPECT_TRUE(piano().held(66));
    EXPECT_EQ(voices().soundingCount(), 2);

    // Finger 0 slides onto D4: C4 is let go, D4 struck.
    engine->input().moveTouch(0, *piano().keyOnScreen(62), now());
    frame();
    EXPECT_FALSE(piano().held(60));
    EXPECT_TRUE(piano().held(62));
    finger(0, 62, false);
    finger(1, 66, false);
    frame();
    EXPECT_FALSE(piano().held(62) || piano().held(66));
    runFor(PianoVoices::kReleaseSeconds + 0.1);
    EXPECT_EQ(voices().soundingCount(), 0) << "released keys fade out";

    std::vector<std::pair<int, std::string>> seen;
    for (const json& event : pianoEvents())
        seen.emplace_back(event["note"], event["event"]);
    const std::vector<std::pair<int, std::string>> expected{{60, "down"}, {66, "down"}, {60, "up"},
                                                            {62, "down"}, {62, "up"},   {66, "up"}};
    EXPECT_EQ(seen, expected);
}

TEST_F(FreePianoTest, ThePedalHoldsAReleasedNoteUntilItLifts) {
    enum class Pedal { None, Midi, ShiftKey, Control };
    for (Pedal pedal : {Pedal::None, Pedal::Midi, Pedal::ShiftKey, Pedal::Control}) {
        SCOPED_TRACE(static_cast<int>(pedal));
        start();
        tap("ButtonFreePiano");
        const auto setPedal = [&](bool down) {
            if (pedal == Pedal::Midi) midi(MidiEvent::Type::Sustain, 0, down ? 127 : 0);
            if (pedal == Pedal::ShiftKey) {
                down ? engine->input().pressKey(engine::Key::Shift, now())
                     : engine->input().releaseKey(engine::Key::Shift, now());
            }
            if (pedal == Pedal::Control) {
                tap("ButtonSustain");
                return;
            }
            frame();
        };
        setPedal(true);
        midi(MidiEvent::Type::NoteOn, 60, 100);
        frame();
        midi(MidiEvent::Type::NoteOff, 60, 0);
        runFor(0.5);
        EXPECT_EQ(voices().sounding(60), pedal != Pedal::None);
        EXPECT_EQ(voices().sustained(60), pedal != Pedal::None);
        setPedal(false);
        runFor(PianoVoices::kReleaseSeconds + 0.1);
        EXPECT_FALSE(voices().sounding(60));
        close();
    }
}

// Peak of the mixed output between two mixer frames.
float peak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    float most = 0.0f;
    for (std::size_t i = from * 2; i < to * 2 && i < samples.size(); ++i)
        most = std::max(most, std::fabs(samples[i]));
    return most;
}

TEST_F(FreePianoTest, AKeyboardsVelocityIsTheNotesLoudness) {
    start({540.0f, 960.0f}, true);
    tap("ButtonFreePiano");
    // The menu control's chord of the button melody dies away first.
    runFor(2.5);
    engine::OfflineAudioDevice& out = *engine->audio()->offline();
    std::vector<std::size_t> marks;
    for (int velocity : {30, 120}) {
        marks.push_back(out.framesRendered());
        midi(MidiEvent::Type::NoteOn, 60, velocity);
        runFor(0.25);
        marks.push_back(out.framesRendered());
        midi(MidiEvent::Type::NoteOff, 60, 0);
        runFor(0.5);
    }
    const auto clip = engine::AudioClip::decodeWav(out.wav(), "mix");
    ASSERT_TRUE(clip);
    const float soft = peak(clip->toFloats(), marks[0], marks[1]);
    const float loud = peak(clip->toFloats(), marks[2], marks[3]);
    ASSERT_GT(soft, 0.0f) << "a soft note still sounds";
    EXPECT_NEAR(loud / soft, PianoVoices::gainFor(120) / PianoVoices::gainFor(30), 0.25f);

    const json events = pianoEvents();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0]["from"], "midi");
    EXPECT_FLOAT_EQ(events[0]["gain"].get<float>(), PianoVoices::gainFor(30));
    EXPECT_FLOAT_EQ(events[2]["gain"].get<float>(), PianoVoices::gainFor(120));
}

TEST_F(FreePianoTest, AllKeysShowOnAWideWindowAndScrollIntoViewOnANarrowOne) {
    start({1280.0f, 720.0f});
    tap("ButtonFreePiano");
    EXPECT_TRUE(piano().keyOnScreen(21) && piano().keyOnScreen(108));
    close();

    start();
    tap("ButtonFreePiano");
    EXPECT_TRUE(piano().keyOnScreen(60)) << "opens on the computer keyboard's octaves";
    EXPECT_FALSE(piano().keyOnScreen(108));
    for (int notch = 0; notch < 30; ++notch) {
        engine->input().turnWheel({270.0f, 300.0f}, {0.0f, -1.0f});
        frame();
    }
    EXPECT_TRUE(piano().keyOnScreen(108)) << "the wheel goes up the keyboard";
    EXPECT_FALSE(piano().keyOnScreen(60));

    // A finger on the overview strip brings that part of the keyboard, here its bottom end.
    ASSERT_TRUE(main->piano.overview && main->piano.overview->activeInHierarchy());
    const engine::RectF strip = engine::RectTransform::of(*main->piano.overview)->rectInCanvas();
    const float scale = main->field.canvas->getComponent<engine::Canvas>()->scaleFactor();
    const engine::Vec2 left{(strip.x + 4.0f) * scale, (strip.y + strip.h * 0.5f) * scale};
    engine->input().pressTouch(3, left, now());
    frame();
    EXPECT_TRUE(piano().keyOnScreen(21));
    EXPECT_EQ(voices().soundingCount(), 0) << "the strip plays nothing";
    engine->input().clear();
    frame();
}

TEST_F(FreePianoTest, AKeyHeldWhenTheWindowLosesTheFocusIsLetGo) {
    start();
    tap("ButtonFreePiano");
    finger(0, 60);
    engine->input().pressKey(engine::Key::Z, now());
    frame();
    ASSERT_TRUE(piano().held(60) && piano().held(48));
    engine->input().clear();
    frame();
    EXPECT_FALSE(piano().held(60) || piano().held(48));
}

TEST_F(FreePianoTest, MidiGoesToThePianoOnlyWhileItIsOpenAndTheBackKeyCloses) {
    start();
    midi(MidiEvent::Type::NoteOn, 60, 100);
    frame();
    EXPECT_EQ(voices().soundingCount(), 0) << "the menu does not play";
    tap("ButtonFreePiano");
    midi(MidiEvent::Type::NoteOn, 64, 100);
    frame();
    EXPECT_TRUE(piano().held(64));
    back();
    EXPECT_FALSE(piano().isOpen());
    EXPECT_FALSE(main->quitRequested) << "back leaves the piano, not the game";
    EXPECT_TRUE(main->songMenu->gameObject().activeInHierarchy());
    runFor(PianoVoices::kReleaseSeconds + 0.1);
    EXPECT_EQ(voices().soundingCount(), 0) << "leaving lets every note fade";
}

// A script reaches the screen and its controls by name, plays the computer keys and sees it
// all in the report.
TEST(FreePianoScript, ComputerKeysPlayTwoRowsShiftOctavesAndTheReportHasEveryNote) {
    testsupport::TempDir dir;
    std::ofstream(dir.path() / "in.txt")
        << "0.3 tap ButtonFreePiano\n"
           "0.5 key down Z\n0.5 key down Q\n0.6 key up Z\n0.6 key up Q\n"
           "0.7 tap ButtonOctaveUp\n"
           "0.8 key down Shift\n0.9 key down M\n1.0 key up M\n1.1 key up Shift\n"
           "1.2 key down Left\n1.3 key down P\n1.4 key up P\n"
           "1.5 tap ButtonClosePiano\n";
    tonkerel::HeadlessOptions options;
    options.dataDir = (dir.path() / "data").string();
    options.inputs = (dir.path() / "in.txt").string();
    options.seconds = 2.0;
    options.quiet = true;
    tonkerel::HeadlessGame game(options);
    ASSERT_EQ(game.run(), 0);
    std::vector<std::string> seen;
    for (const json& event : game.report()["events"]) {
        if (event["type"] == "screen") seen.push_back(event["name"].get<std::string>());
        if (event["type"] != "piano") continue;
        std::string line = event["event"].get<std::string>();
        if (event.contains("note"))
            line += ' ' + std::to_string(event["note"].get<int>()) + " " +
                    event["from"].get<std::string>();
        seen.push_back(line);
    }
    const std::vector<std::string> expected{
        "menu",         "freePiano",  "down 48 keys", "down 60 keys", "up 48 keys",
        "up 60 keys",   "pedalDown",  "down 71 keys", "up 71 keys",   "pedalUp",
        "down 76 keys", "up 76 keys", "menu"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
