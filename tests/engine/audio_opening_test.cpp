// The sound card opened on its own thread: what is played while it opens is not lost, and a
// pause asked for meanwhile holds once it is open.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_system.h"
#include "tests/engine/audio_test_support.h"
#include "tests/support/scoped_env.h"

namespace {

using engine::AudioSystem;
using namespace std::chrono_literals;

// Runs the main thread's audio step until the card is open (or three seconds went by).
bool updateUntilOpen(AudioSystem& audio) {
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (audio.device().driverName() == "opening" &&
           std::chrono::steady_clock::now() < deadline) {
        audio.update();
        std::this_thread::sleep_for(1ms);
    }
    return audio.device().driverName() != "opening";
}

TEST(AudioOpening, ASoundPlayedWhileTheCardOpensBeginsOnceItIsOpen) {
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const std::unique_ptr<AudioSystem> audio = AudioSystem::createRealtime(true);
    // Swapped in between frames only, so nothing has run yet.
    EXPECT_EQ(audio->device().driverName(), "opening");
    EXPECT_EQ(audio->offline(), nullptr);
    engine::VoiceSettings settings;
    settings.loop = true;
    const engine::VoiceHandle voice = audio->play(audiotest::constantClip(0.1f, 4800), settings);
    ASSERT_TRUE(voice.valid());

    ASSERT_TRUE(updateUntilOpen(*audio));
    EXPECT_EQ(audio->device().driverName(), "dummy");
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (audio->playbackSeconds(voice) == 0.0 && std::chrono::steady_clock::now() < deadline) {
        audio->update();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GT(audio->playbackSeconds(voice), 0.0)
        << "the voice asked for before the card opened plays";
    EXPECT_TRUE(audio->isPlaying(voice));
}

TEST(AudioOpening, APauseAskedForWhileTheCardOpensHoldsOnceItIsOpen) {
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const std::unique_ptr<AudioSystem> audio = AudioSystem::createRealtime(true);
    audio->setPaused(true);
    ASSERT_TRUE(updateUntilOpen(*audio));
    std::this_thread::sleep_for(30ms);
    audio->update();
    EXPECT_EQ(audio->outputStats().callbacks, 0u) << "a paused card is not pulled";

    audio->setPaused(false);
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (audio->outputStats().callbacks == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_GT(audio->outputStats().callbacks, 0u);
}

}  // namespace
