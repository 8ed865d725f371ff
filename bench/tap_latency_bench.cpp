// Tap to first sample, end to end: the first shipped song plays in an offscreen window through
// the real frame loop, while a second thread clicks its boxes at random instants between frames
// (SDL stamps each click as it is pushed, as a driver would). The mix goes to a recording device
// that pulls buffers on its own thread at exact real-time intervals and logs the output frame
// each voice begins at. The engine's share of a tap is when its first voice begins, less the
// instant of the click, less the chord delay the game asked for: what the engine adds on top of
// the rhythm the song wants. Prints the median, 90th percentile and worst over the taps, and
// those whose press and release fell within one frame.
// `--device [seconds]` instead opens the machine's sound output through SDL at 64, 128 and 256
// frames, mixes 32 looping voices on each for that long and prints the buffer and latency the
// driver really gave and how many buffers it missed: the default buffer is the smallest here
// that misses none.
// Usage: tap_latency_bench [taps=150] [buffer frames=256] | --device [seconds=20]
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "app/frame_painter.h"
#include "app/play_field.h"
#include "app/shipped_levels.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/output_clock.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/event_clock.h"
#include "engine/platform/app_loop.h"
#include "engine/platform/window.h"
#include "gameplay/box.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"
#include "tests/support/voice_start_log.h"

namespace {

using engine::EventClock;

void sleepUntil(double instant) {
    const double left = instant - EventClock::now();
    if (left > 0.0015) std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.001));
    while (EventClock::now() < instant) {
    }
}

// A sound card that keeps perfect time: buffer k is pulled at start + k buffers, so the frame
// truly sounding at an instant is known exactly. It keeps its clock as the SDL device does.
class RecordingOutput : public engine::AudioDevice {
public:
    struct Start {
        std::uint64_t frame;
        double loggedAt;
    };

    RecordingOutput(engine::AudioMixer& mixer, int bufferFrames)
        : mixer_(mixer), buffer_(bufferFrames), out_(static_cast<std::size_t>(bufferFrames) * 2) {
        start_ = EventClock::now() + 0.05;
        thread_ = std::thread([this] { run(); });
    }
    ~RecordingOutput() override {
        stop_ = true;
        thread_.join();
    }

    const std::string& driverName() const override { return name_; }
    int sampleRate() const override { return engine::AudioMixer::kSampleRate; }
    int bufferFrames() const override { return buffer_; }
    void setPaused(bool) override {}
    std::uint64_t frameAt(double seconds) const override { return clock_.frameAt(seconds); }
    std::uint64_t frameNow() const override { return frameAt(EventClock::now()); }
    engine::AudioOutputStats stats() const override {
        engine::AudioOutputStats stats;
        stats.sampleRate = sampleRate();
        stats.requestedBufferFrames = stats.bufferFrames = buffer_;
        stats.latencySeconds = 0.0;
        stats.measuredRate = clock_.measuredRate();
        stats.callbacks = clock_.callbacks();
        stats.underruns = clock_.underruns();
        return stats;
    }

    // The frame that truly sounds at an instant.
    double trueFrameAt(double seconds) const {
        return (seconds - start_) * engine::AudioMixer::kSampleRate;
    }
    std::vector<Start> startsSince(double instant) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Start> found;
        for (const Start& s : starts_) {
            if (s.loggedAt >= instant) found.push_back(s);
        }
        return found;
    }

private:
    void run() {
        for (std::uint64_t k = 0; !stop_; ++k) {
            const double due =
                start_ + static_cast<double>(k * static_cast<std::uint64_t>(buffer_)) /
                             engine::AudioMixer::kSampleRate;
            sleepUntil(due);
            clock_.stamp(mixer_.framesMixed(), EventClock::now(), buffer_);
            mixer_.render(out_.data(), buffer_);
            const double now = EventClock::now();
            const std::size_t before = log_.starts().size();
            if (log_.scan(mixer_) > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                for (std::size_t i = before; i < log_.starts().size(); ++i) {
                    starts_.push_back({log_.starts()[i].frame, now});
                }
            }
        }
    }

    engine::AudioMixer& mixer_;
    const int buffer_;
    const std::string name_ = "recording";
    std::vector<float> out_;
    engine::OutputClock clock_{engine::AudioMixer::kSampleRate};
    testsupport::VoiceStartLog log_;
    std::mutex mutex_;
    std::vector<Start> starts_;
    double start_ = 0.0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Tap {
    double at = 0.0;  // when the click was pushed
    double hold = 0.0;
    int x = 0, y = 0;
    std::uint64_t framePushed = 0;
    std::uint64_t frameReleased = 0;
};

struct Result {
    double shareMs;
    double chordMs;
    bool oneFrame;
};

// Remembers the chord delay of the first note after each tap.
struct TapWatch : tonkerel::PlayObserver {
    void onTap(int) override { tapped = true; }
    void onNote(int, int, float, float, float, float delay) override {
        if (tapped && !noted) chord = delay, noted = true;
    }
    void reset() { tapped = noted = false; }
    std::atomic<bool> tapped{false};
    std::atomic<bool> noted{false};
    std::atomic<float> chord{0.0f};
};

// The clicking hand: takes one planned tap at a time, clicks at its instant, lets go after its
// hold, then waits for the note to begin (or gives up) before taking the next.
class Clicker {
public:
    Clicker(std::uint32_t windowId, RecordingOutput& output, TapWatch& watch,
            const std::atomic<std::uint64_t>& frames)
        : windowId_(windowId), output_(output), watch_(watch), frames_(frames) {
        thread_ = std::thread([this] { run(); });
    }
    ~Clicker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    bool idle() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !planned_;
    }
    void plan(const Tap& tap) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tap_ = tap;
            planned_ = true;
        }
        watch_.reset();
        wake_.notify_all();
    }
    std::vector<Result> results() {
        std::lock_guard<std::mutex> lock(mutex_);
        return results_;
    }

private:
    void push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId_;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void run() {
        for (;;) {
            Tap tap;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || planned_; });
                if (stop_) return;
                tap = tap_;
            }
            sleepUntil(tap.at);
            tap.at = EventClock::now();
            tap.framePushed = frames_.load();
            push(SDL_MOUSEBUTTONDOWN, tap.x, tap.y);
            if (tap.hold > 0.0) sleepUntil(tap.at + tap.hold);
            tap.frameReleased = frames_.load();
            push(SDL_MOUSEBUTTONUP, tap.x, tap.y);
            // The note is due a chord delay after the click; a tap that found no box has none.
            const double giveUp = tap.at + 0.4;
            std::vector<RecordingOutput::Start> starts;
            while (EventClock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                starts = output_.startsSince(tap.at);
                if (!starts.empty() && watch_.noted) break;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (!starts.empty() && watch_.noted) {
                // The game's sound effects may start meanwhile; the note is the voice nearest to
                // where the chord delay puts it.
                const double chord = watch_.chord.load();
                const double due =
                    output_.trueFrameAt(tap.at) + chord * engine::AudioMixer::kSampleRate;
                double nearest = static_cast<double>(starts.front().frame);
                for (const auto& s : starts) {
                    if (std::fabs(static_cast<double>(s.frame) - due) < std::fabs(nearest - due)) {
                        nearest = static_cast<double>(s.frame);
                    }
                }
                const double share = (nearest - due) / engine::AudioMixer::kSampleRate;
                results_.push_back(
                    {share * 1000.0, chord * 1000.0, tap.framePushed == tap.frameReleased});
            }
            planned_ = false;
        }
    }

    std::uint32_t windowId_;
    RecordingOutput& output_;
    TapWatch& watch_;
    const std::atomic<std::uint64_t>& frames_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool planned_ = false;
    Tap tap_;
    std::vector<Result> results_;
    std::thread thread_;
};

// The lowest box not yet tapped that is on screen and clear of the bottom line.
const tonkerel::Box* nextBox(tonkerel::GameController& controller, float bottom, float top) {
    const tonkerel::Box* lowest = nullptr;
    for (const tonkerel::ObjectPool* pool :
         {&controller.longBoxPool, &controller.shortBoxPool, &controller.bonusBoxPool}) {
        for (const auto& handle : pool->activeObjects()) {
            const auto* box = handle ? handle->getComponent<tonkerel::Box>() : nullptr;
            if (!box || box->touched) continue;
            const float y = box->transform().position().y;
            if (y < bottom || y > top) continue;
            if (!lowest || y < lowest->transform().position().y) lowest = box;
        }
    }
    return lowest;
}

int measureDevices(double seconds) {
    for (const int frames : {64, 128, 256}) {
        auto audio = engine::AudioSystem::createOffline();
        auto device = engine::SdlAudioDevice::open(audio->mixer(), frames);
        if (!device) return 2;
        audio->useDevice(std::move(device));
        std::vector<float> tone(48000);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.01f * static_cast<float>((i * 7) % 100) / 100.0f;
        auto clip = engine::AudioClip::fromSamples(std::move(tone), 1, 44100, "tone");
        for (int v = 0; v < 32; ++v) {
            engine::VoiceSettings settings;
            settings.loop = true;
            settings.volume = 0.02f;
            settings.pitch = 0.5f + 0.05f * static_cast<float>(v);
            audio->play(clip, settings);
        }
        const double end = EventClock::now() + seconds;
        while (EventClock::now() < end) {
            audio->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        const engine::AudioOutputStats stats = audio->outputStats();
        char latency[32] = "not told";
        if (stats.latencySeconds >= 0.0)
            std::snprintf(latency, sizeof latency, "%.1f ms", stats.latencySeconds * 1000.0);
        std::printf(
            "driver %-10s asked %3d frames: got %3d-frame buffers, output latency %s, %.0f frames "
            "a second, %llu callbacks, %llu underruns in %.0f s\n",
            audio->device().driverName().c_str(), frames, stats.bufferFrames, latency,
            stats.measuredRate, static_cast<unsigned long long>(stats.callbacks),
            static_cast<unsigned long long>(stats.underruns), seconds);
    }
    return 0;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

template <class Keep>
void print(const char* label, const std::vector<Result>& results, Keep keep) {
    std::vector<double> shares;
    double chord = 0.0;
    for (const Result& r : results) {
        if (!keep(r)) continue;
        shares.push_back(r.shareMs);
        chord += r.chordMs;
    }
    if (shares.empty()) {
        std::printf("%-31s no taps\n", label);
        return;
    }
    std::printf(
        "%-31s %4zu taps: median %6.2f ms, p90 %6.2f ms, worst %6.2f ms, best %6.2f ms (mean chord "
        "delay %.1f ms)\n",
        label, shares.size(), percentile(shares, 0.5), percentile(shares, 0.9),
        *std::max_element(shares.begin(), shares.end()),
        *std::min_element(shares.begin(), shares.end()),
        chord / static_cast<double>(shares.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--device")
        return measureDevices(argc > 2 ? std::atof(argv[2]) : 20.0);
    const int wanted = argc > 1 ? std::max(1, std::atoi(argv[1])) : 150;
    const int bufferFrames = argc > 2 ? std::clamp(std::atoi(argv[2]), 16, 4096) : 256;
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    char folder[] = "/tmp/tonkerel-tap-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    int code = 0;
    {
        engine::EngineOptions options;
        options.dataFolder = folder;
        engine::Engine engine(options);
        engine::AudioSystem* audio = engine.audio();
        if (!audio) return 2;
        auto output = std::make_unique<RecordingOutput>(audio->mixer(), bufferFrames);
        RecordingOutput* recording = output.get();
        audio->useDevice(std::move(output));

        engine::WindowOptions windowOptions;
        windowOptions.highDpi = false;
        windowOptions.offscreen = true;
        windowOptions.forceSoftware = true;
        std::unique_ptr<engine::Window> window = engine::Window::create(windowOptions);
        if (!window) return 2;

        tonkerel::ShippedLevels levels(engine.resources());
        tonkerel::PlayField field = tonkerel::PlayField::build(engine.scene());
        tonkerel::GameController& controller = *field.controller;
        controller.setSongs(&levels);
        field.hub->currentScreen = tonkerel::ScreenType::GAME_SCREEN;
        TapWatch watch;
        controller.addObserver(&watch);
        engine::Camera* camera = field.parts.camera;
        engine::Scene* scene = &engine.scene();
        window->setFrameDrawer([scene, camera](engine::DrawList& list) {
            tonkerel::FramePainter::paint(*scene, *camera, list);
        });
        window->pollEvents(engine);
        engine.runFrame(1.0f / 60.0f);
        const std::string song = levels.ids().front();
        controller.initGame(song);
        controller.pressStart();

        std::atomic<std::uint64_t> frames{0};
        Clicker clicker(window->id(), *recording, watch, frames);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> within(0.001, 0.0155);
        std::uniform_real_distribution<double> hold(0.001, 0.040);
        double previousStart = EventClock::now();
        int restarts = 0;
        const double deadline = EventClock::now() + 120.0;
        engine::AppLoop loop(engine, *window);
        loop.run([&] {
            const double start = EventClock::now();
            frames.fetch_add(1);
            if (controller.state == tonkerel::GameState::GAME_OVER) {
                controller.initGame(song);
                controller.pressStart();
                ++restarts;
            }
            if (controller.isPlaying() && controller.moving && clicker.idle()) {
                const float bottom = controller.bottomLine->transform().position().y + 0.6f;
                const float top =
                    camera->screenToWorldPoint({0.0f, camera->screenSize().y}).y - 0.8f;
                if (const tonkerel::Box* box = nextBox(controller, bottom, top)) {
                    Tap tap;
                    tap.at = start + within(random);
                    // Some clicks are let go at once, so press and release land in one frame.
                    tap.hold = random() % 3 == 0 ? 0.0 : hold(random);
                    // Where the box will be at that instant: the board moves at `speed`, and it
                    // stood where it is at the previous frame's start.
                    const double ahead = tap.at - previousStart;
                    engine::Vec3 world = box->transform().position();
                    world.y += 0.5f - static_cast<float>(controller.speed * ahead);
                    const engine::Vec2 screen = camera->worldToScreenPoint(world);
                    tap.x = static_cast<int>(screen.x);
                    tap.y = static_cast<int>(camera->screenSize().y - screen.y);
                    clicker.plan(tap);
                }
            }
            previousStart = start;
            return static_cast<int>(clicker.results().size()) < wanted && start < deadline;
        });

        const std::vector<Result> results = clicker.results();
        const engine::AudioOutputStats stats = audio->outputStats();
        std::printf(
            "tap to first sample beyond the chord delay, %d-frame buffer (%.2f ms), %d restarts, "
            "%llu underruns\n",
            bufferFrames, bufferFrames * 1000.0 / engine::AudioMixer::kSampleRate, restarts,
            static_cast<unsigned long long>(stats.underruns));
        print("all taps", results, [](const Result&) { return true; });
        print("press and release in one frame", results,
              [](const Result& r) { return r.oneFrame; });
        // The timing correction sometimes wants a chord at once: nothing can be scheduled ahead.
        print("chord delay under 2 ms", results, [](const Result& r) { return r.chordMs < 2.0; });
        if (results.empty()) code = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return code;
}
