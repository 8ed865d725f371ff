#include "engine/core/engine.h"

#include <cstdlib>

#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/platform/web_client.h"
#include "engine/render/texture_library.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

Engine* currentEngine = nullptr;

}  // namespace

Engine::Engine(EngineOptions options) : random_(options.seed) {
    const std::filesystem::path folder =
        options.dataFolder.empty() ? DataFolder::resolveDefault() : options.dataFolder;
    dataFolder_ = std::make_unique<DataFolder>(folder);
    if (options.logToFile && dataFolder_->ok()) Log::openFile((folder / "log.txt").string());
    resources_ = std::make_unique<Resources>(options.contentRoots.empty() ? Resources::defaultRoots()
                                                                          : options.contentRoots);
    if (dataFolder_->ok()) preferences_ = Preferences::open(folder / "preferences.db");
    web_ = std::make_unique<WebClient>();
    if (options.audio == AudioMode::Offline) {
        audio_ = AudioSystem::createOffline();
        if (audio_ && audio_->offline()) audio_->offline()->setKeepSamples(options.keepAudio);
    }
    if (options.audio == AudioMode::Realtime) audio_ = AudioSystem::createRealtime(options.openAudioOnThread);
    textures_ = std::make_unique<TextureLibrary>();
    tweens_ = std::make_unique<TweenManager>();
    routines_ = std::make_unique<RoutineScheduler>(time_);
    scene_ = std::make_unique<Scene>(*this);
    previous_ = currentEngine;
    currentEngine = this;
}

Engine::~Engine() {
    // The scene goes first: components may stop tweens and routines as they are destroyed.
    scene_.reset();
    routines_.reset();
    tweens_.reset();
    audio_.reset();
    web_.reset();
    preferences_.reset();
    if (currentEngine == this) currentEngine = previous_;
}

Engine& Engine::current() {
    if (!currentEngine) {
        Log::error("No engine is running");
        std::abort();
    }
    return *currentEngine;
}

bool Engine::hasCurrent() { return currentEngine != nullptr; }

Preferences& Engine::preferences() {
    if (!preferences_) {
        // Keep the game running on a store that lives in memory only.
        Log::error("Preferences are unavailable; settings will not be kept");
        preferences_ = Preferences::open(":memory:");
    }
    return *preferences_;
}

void Engine::runFrame(float unscaledSeconds) {
    time_.beginFrame(unscaledSeconds);
    input_.beginFrame();
    web_->advance();
    scene_->update();
    routines_->resumeFrame();
    tweens_->advance(time_.deltaTime(), time_.unscaledDeltaTime());
    scene_->lateUpdate();
    if (audio_) {
        audio_->update();
        // Offline sound is mixed in step with the frame clock, so it lines up with game time.
        if (OfflineAudioDevice* offline = audio_->offline()) offline->renderSeconds(unscaledSeconds);
    }
    if (draw_) draw_();
    routines_->resumeEndOfFrame();
    scene_->flushDestroyed();
}

void Engine::setApplicationPaused(bool paused) {
    if (audio_) audio_->setPaused(paused);
    scene_->applicationPaused(paused);
}

}  // namespace engine
