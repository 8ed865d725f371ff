// The piano clips the build made, as the game loads them: every key rings for the time a real
// string of its pitch does, falls along one smooth curve whatever sample zone it came from,
// and all of them together fit in the memory the game allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tools/samples/clip_catalogue.h"
#include "tools/samples/decay_shaper.h"

namespace {

using engine::AudioClip;
using tonkerel::ClipCatalogue;
using tonkerel::DecayShaper;

struct KeyFigures {
    int key = 0;
    double seconds = 0.0;
    double fall20 = 0.0;
    double fall40 = 0.0;
};

class BuiltPianoClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::filesystem::path audio =
            std::filesystem::path(TONKEREL_BUILD_CONTENT_DIR) / "Audio";
        clips_ = new std::vector<std::shared_ptr<AudioClip>>();
        for (int key = ClipCatalogue::kLowestKey; key <= ClipCatalogue::kHighestKey + 1; ++key) {
            const std::string name = key > ClipCatalogue::kHighestKey
                                         ? "piano_fallback"
                                         : "piano_" + std::to_string(key);
            std::ifstream in(audio / (name + ".wav"), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            clips_->push_back(AudioClip::decodeWav(bytes, name));
        }
    }
    static void TearDownTestSuite() { delete clips_; }

    // The figures of every key; fails the test when the build made no clip for one.
    std::vector<KeyFigures> figures() const {
        std::vector<KeyFigures> out;
        for (int key = ClipCatalogue::kLowestKey; key <= ClipCatalogue::kHighestKey; ++key) {
            const auto& clip = (*clips_)[static_cast<std::size_t>(key - ClipCatalogue::kLowestKey)];
            EXPECT_NE(clip, nullptr) << "no clip for key " << key << " (build tonkerel_samples)";
            if (!clip) return {};
            const DecayShaper meter(clip->sampleRate());
            const std::vector<float> samples = clip->toFloats();
            out.push_back({key, clip->lengthSeconds(), meter.secondsToFall(samples, 20.0),
                           meter.secondsToFall(samples, 40.0)});
        }
        return out;
    }

    static std::vector<std::shared_ptr<AudioClip>>* clips_;
};

std::vector<std::shared_ptr<AudioClip>>* BuiltPianoClips::clips_ = nullptr;

TEST_F(BuiltPianoClips, EachKeyRingsAsLongAsItsStringAndShorterUpTheKeyboard) {
    const std::vector<KeyFigures> keys = figures();
    ASSERT_EQ(keys.size(), 88u);
    for (const KeyFigures& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << k.key);
        // The low and middle keys up to C5 hold a written note of 6 s; the top one about 2 s.
        if (k.key <= 72) {
            EXPECT_GE(k.seconds, 6.0);
        }
        EXPECT_GE(k.seconds, 2.0);
        EXPECT_LE(k.seconds, 16.5);
        // It has fallen 40 dB by its end, so the end is never heard as a cut.
        ASSERT_GT(k.fall40, 0.0) << "never falls 40 dB";
        EXPECT_LE(k.fall40, k.seconds);
        // The prompt sound: -20 dB after 9 s at the bottom, under a second at the top.
        const double curve = ClipCatalogue::decayFor(k.key).secondsToFall(20.0);
        EXPECT_NEAR(k.fall20, curve, 0.25 * curve);
    }
}

TEST_F(BuiltPianoClips, NeighbouringKeysDecayAlikeAcrossEverySampleZone) {
    const std::vector<KeyFigures> keys = figures();
    ASSERT_EQ(keys.size(), 88u);
    for (std::size_t i = 1; i < keys.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "keys " << keys[i - 1].key << " and " << keys[i].key);
        EXPECT_NEAR(keys[i].fall20 / keys[i - 1].fall20, 1.0, 0.15);
        EXPECT_NEAR(keys[i].fall40 / keys[i - 1].fall40, 1.0, 0.15);
        EXPECT_LE(keys[i].seconds, keys[i - 1].seconds);
        EXPECT_GE(keys[i].seconds, 0.9 * keys[i - 1].seconds);
    }
}

TEST_F(BuiltPianoClips, AllClipsFitIn64MegabytesAsSixteenBitSamples) {
    std::size_t bytes = 0;
    for (const auto& clip : *clips_) {
        ASSERT_NE(clip, nullptr);
        EXPECT_NE(clip->pcm16Data(), nullptr) << clip->name();
        // Ends on silence: no click when a clip runs out.
        EXPECT_EQ(clip->sample(clip->sampleCount() - 1), 0.0f) << clip->name();
        bytes += clip->storageBytes();
    }
    EXPECT_LE(bytes, std::size_t{64} << 20);
}

}  // namespace
