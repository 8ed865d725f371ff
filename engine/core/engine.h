// The engine context: owns the subsystems one running game needs (clock, random source, scene,
// routines, tweens, preferences, data folder, content, web requests) and runs a frame.
// One engine is current at a time; code that has no scene object to ask (static helpers such
// as the file store) reaches it through Engine::current(). Tests build their own engine, which
// becomes current for its lifetime.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"

namespace engine {

class Scene;
class RoutineScheduler;
class TweenManager;
class Preferences;
class DataFolder;
class Resources;
class WebClient;
class AudioSystem;
class TextureLibrary;

enum class AudioMode {
    None,      // no sound at all
    Offline,   // mixed into memory, one frame's worth per frame (tests, headless runs)
    Realtime,  // the sound card, or SDL's silent driver when there is none
};

struct EngineOptions {
    // Empty: DataFolder::resolveDefault().
    std::filesystem::path dataFolder;
    // Empty: Resources::defaultRoots().
    std::vector<std::filesystem::path> contentRoots;
    std::uint64_t seed = 1;
    // Also write the log to "log.txt" in the data folder.
    bool logToFile = false;
    AudioMode audio = AudioMode::Offline;
    // Offline sound: keep everything mixed (for writing it out) instead of dropping it.
    bool keepAudio = false;
    // Realtime sound: open the sound card on a thread of its own, so the first frames do not
    // wait for it (what plays meanwhile begins as the card starts).
    bool openAudioOnThread = false;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; aborts with a log line when there is none.
    static Engine& current();
    static bool hasCurrent();

    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Scene& scene() { return *scene_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    // May be unavailable when the preferences file cannot be opened; see hasPreferences().
    Preferences& preferences();
    bool hasPreferences() const { return preferences_ != nullptr; }
    DataFolder& dataFolder() { return *dataFolder_; }
    Resources& resources() { return *resources_; }
    WebClient& web() { return *web_; }
    // Null with AudioMode::None.
    AudioSystem* audio() { return audio_.get(); }
    // The screen's picture and the clipboard, served by the window when there is one.
    Display& display() { return display_; }
    // Pictures made at run time; a window's renderer draws them once given the library.
    TextureLibrary& textures() { return *textures_; }

    // One frame that lasted `unscaledSeconds`: apply input, advance web requests, component
    // frame steps, waiting routines, tweens, late steps, sound, end-of-frame routines, then the
    // destruction queue.
    void runFrame(float unscaledSeconds);
    // The frame rate the windowed loop aims for; the headless loop keeps its own fixed step.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }

    // Called once a frame after the late steps and sound, before end-of-frame routines: where
    // a window draws the frame. Empty in headless runs without pictures.
    void setDrawHook(std::function<void()> draw) { draw_ = std::move(draw); }

    // Application paused (true) or resumed (false): every live component hears of it.
    void setApplicationPaused(bool paused);

private:
    Time time_;
    Random random_;
    Input input_;
    Display display_;
    std::unique_ptr<DataFolder> dataFolder_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<WebClient> web_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<TextureLibrary> textures_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Scene> scene_;
    Engine* previous_ = nullptr;
    int targetFrameRate_ = 60;
    std::function<void()> draw_;
};

}  // namespace engine
