// The free piano's cost. First the mixer: 20 keys struck and held by the sustain pedal (the
// game's own piano clips, C3 up by whole tones and thirds), mixed to 48 kHz stereo in 256-frame
// buffers as the sound card asks; reported as the share of one core that mixing one second of
// sound takes, beside the same with nothing sounding (the goal is at most 3 %). Then the game
// as it runs: the main scene headless with the free piano open, fingers, computer keys and MIDI
// playing and the pedal going up and down; the heap allocations over the measured frames must
// be 0. Prints its figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/free_piano.h"
#include "app/main_scene.h"
#include "app/piano_voices.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/midi_input.h"
#include "engine/ui/button.h"
#include "screens/main_menu_controller.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr int kBufferFrames = 256;
constexpr int kKeys = 20;
constexpr int kRounds = 20;

// CPU seconds the mixer takes for one second of sound, with whatever is sounding now.
double mixOneSecond(engine::AudioMixer& mixer, std::vector<float>& out) {
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < engine::AudioMixer::kSampleRate; frame += kBufferFrames)
        mixer.render(out.data(), kBufferFrames);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void mixerCost(tonkerel::MainScene& main, engine::Engine& engine) {
    tonkerel::PianoVoices& voices = *main.piano.voices;
    engine::AudioSystem& audio = *engine.audio();
    std::vector<float> out(kBufferFrames * engine::AudioMixer::kChannels);
    double silent = 0.0;
    double playing = 0.0;
    int sounding = 0;
    for (int round = 0; round < kRounds; ++round) {
        engine.runFrame(0.0f);
        silent += mixOneSecond(audio.mixer(), out);
        voices.setSustain(true);
        for (int key = 0; key < kKeys; ++key) {
            const int note = 48 + key * 2;
            voices.noteOn(note, 100);
            voices.noteOff(note);
        }
        sounding = voices.soundingCount();
        playing += mixOneSecond(audio.mixer(), out);
        voices.setSustain(false);
        // The fades and the ends go by as frames do, mixed by the offline device.
        for (int frame = 0; frame < 30; ++frame)
            engine.runFrame(1.0f / 60.0f);
    }
    std::printf(
        "mixer, %d keys held by the pedal (%d sounding): %.2f %% of a core (%.1f us per second of "
        "sound)\n",
        kKeys, sounding, 100.0 * playing / kRounds, 1e6 * playing / kRounds);
    std::printf("mixer, nothing sounding: %.2f %% of a core\n", 100.0 * silent / kRounds);
}

long allocationsPerFrame(tonkerel::MainScene& main, engine::Engine& engine, int measuredFrames) {
    tonkerel::FreePiano& piano = *main.piano.piano;
    engine::Input& input = engine.input();
    // One bar of playing, over and over: two fingers, a slide, three computer keys, MIDI
    // notes at two velocities and the pedal.
    auto bar = [&](int frame) {
        const double now = engine.time().realtimeSinceStartup();
        switch (frame % 60) {
            case 0:
                input.pressTouch(0, *piano.keyOnScreen(60), now);
                input.pressTouch(1, *piano.keyOnScreen(64), now);
                break;
            case 10:
                input.moveTouch(0, *piano.keyOnScreen(62), now);
                break;
            case 20:
                input.releaseTouch(0, *piano.keyOnScreen(62), now);
                input.releaseTouch(1, *piano.keyOnScreen(64), now);
                input.pressKey(engine::Key::Z, now);
                input.pressKey(engine::Key::E, now);
                input.pressKey(engine::Key::Shift, now);
                break;
            case 30:
                input.releaseKey(engine::Key::Z, now);
                input.releaseKey(engine::Key::E, now);
                main.midi.feed({engine::MidiEvent::Type::NoteOn, 0, 67, 40});
                main.midi.feed({engine::MidiEvent::Type::NoteOn, 0, 71, 120});
                break;
            case 40:
                main.midi.feed({engine::MidiEvent::Type::NoteOff, 0, 67, 0});
                main.midi.feed({engine::MidiEvent::Type::NoteOff, 0, 71, 0});
                main.midi.feed({engine::MidiEvent::Type::Sustain, 0, 0, 127});
                input.releaseKey(engine::Key::Shift, now);
                break;
            case 50:
                main.midi.feed({engine::MidiEvent::Type::Sustain, 0, 0, 0});
                break;
            default:
                break;
        }
        engine.runFrame(1.0f / 60.0f);
    };
    for (int frame = 0; frame < 600; ++frame)
        bar(frame);
    const long before = testsupport::allocationCount();
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < measuredFrames; ++frame)
        bar(frame);
    const auto end = std::chrono::steady_clock::now();
    const long allocations = testsupport::allocationCount() - before;
    std::printf("free piano frame: %.1f us per frame over %d frames (mixing included)\n",
                std::chrono::duration<double, std::micro>(end - begin).count() / measuredFrames,
                measuredFrames);
    std::printf("heap allocations over those frames: %ld\n", allocations);
    return allocations;
}

}  // namespace

int run(const std::filesystem::path& folder, int measuredFrames) {
    engine::EngineOptions options;
    options.dataFolder = folder;
    options.audio = engine::AudioMode::Offline;
    std::optional<tonkerel::MainScene> main;
    engine::Engine engine(options);
    main.emplace(engine, tonkerel::MainSceneOptions{});
    engine.runFrame(1.0f / 60.0f);
    main->menu->showMainMenu();
    engine.runFrame(1.0f / 60.0f);
    engine.scene().find("ButtonFreePiano")->getComponent<engine::Button>()->click();
    engine.runFrame(1.0f / 60.0f);
    if (!main->piano.isOpen()) {
        std::fprintf(stderr, "the free piano did not open\n");
        return 1;
    }
    mixerCost(*main, engine);
    return allocationsPerFrame(*main, engine, measuredFrames) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    const int measuredFrames = argc > 1 ? std::atoi(argv[1]) : 3000;
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    char folder[] = "/tmp/tonkerel-free-piano-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const int code = run(folder, measuredFrames);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return code;
}
