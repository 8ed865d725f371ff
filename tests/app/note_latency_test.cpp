#include <gtest/gtest.h>

#include <cmath>

#include "app/play_field.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/core/scene.h"
#include "gameplay/game_constants.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::GameConstants;

// Remembers the frame of the first tap and the delay of the first note.
struct FirstNote : tonkerel::PlayObserver {
    explicit FirstNote(const engine::Time& t) : time(t) {}
    void onTap(int) override {
        if (tapFrame == 0) tapFrame = time.frameCount();
    }
    void onNote(int, int, float, float, float, float d) override {
        if (!heard) delay = d, heard = true;
    }
    const engine::Time& time;
    std::uint64_t tapFrame = 0;
    float delay = 0.0f;
    bool heard = false;
};

TEST(NoteLatencyTest, ATapSoundsWithinOneBufferOfItsChordDelay) {
    testsupport::TestEngine test;
    // A clip that is loud from its first sample, so its start is plain to see.
    std::vector<float> tone(4800, 0.5f);
    test.writeContent("Audio/piano_60.wav", [&] {
        const auto bytes = engine::AudioClip::encodeWav(tone.data(), tone.size(), 1, 48000);
        return std::string(bytes.begin(), bytes.end());
    }());
    test.writeContent("Level/latency.json", R"({"songName":"Latency","num_note":1,"min_length":240,
        "track_1":[{"speed":1,"notes":[[{"num":1,"length":240,"size_y":2.7,
        "notes":[{"note_id":60,"length":300,"sub_size_y":0}]}]]}]})");
    engine::AudioSystem* audio = test.engine().audio();
    ASSERT_NE(audio, nullptr);
    audio->offline()->setKeepSamples(true);

    tonkerel::PlayField field = tonkerel::PlayField::build(test.scene());
    FirstNote first(test.engine().time());
    field.controller->addObserver(&first);
    GameConstants::autoplay = true;
    test.frame();
    field.controller->initGame("latency");
    field.controller->pressStart();
    for (int i = 0; i < 60 * 8 && !first.heard; ++i)
        test.frame();
    for (int i = 0; i < 10; ++i)
        test.frame();
    GameConstants::autoplay = false;
    ASSERT_TRUE(first.heard);

    const std::vector<float>& mixed = audio->offline()->samples();
    std::size_t firstSound = 0;
    while (firstSound < mixed.size() / 2 && std::fabs(mixed[firstSound * 2]) < 1e-4f)
        ++firstSound;
    ASSERT_LT(firstSound, mixed.size() / 2) << "the note never sounded";

    // The frame that handled the tap mixes the samples from its own start onward.
    const double samplesPerFrame = 48000.0 / 60.0;
    const double expected =
        static_cast<double>(first.tapFrame - 1) * samplesPerFrame + first.delay * 48000.0;
    EXPECT_GE(static_cast<double>(firstSound), expected - 1.0);
    EXPECT_LE(static_cast<double>(firstSound), expected + audio->bufferFrames())
        << "the engine may add one output buffer, no more";
}

}  // namespace
