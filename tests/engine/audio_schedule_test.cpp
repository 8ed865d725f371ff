// Sounds scheduled to the sample: the mixer begins a voice at the output frame it is given,
// inside whichever buffer holds it; the audio system counts a delay from an instant through the
// device's clock; the output clock follows the callbacks and counts those that came too late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/audio/output_clock.h"
#include "engine/input/input.h"
#include "tests/engine/audio_test_support.h"
#include "tests/support/voice_start_log.h"

namespace {

using audiotest::constantClip;
using engine::AudioMixer;
using engine::MixerCommand;
using engine::OutputClock;

constexpr int kBuffer = 256;

// Renders in callbacks of kBuffer frames and keeps what came out.
struct CallbackMix {
    void render(int callbacks) {
        for (int i = 0; i < callbacks; ++i) {
            const std::size_t at = out.size();
            out.resize(at + kBuffer * 2);
            mixer.render(out.data() + at, kBuffer);
            log.scan(mixer);
        }
    }
    std::size_t firstSounding() const {
        for (std::size_t i = 0; i < out.size() / 2; ++i) {
            if (out[i * 2] != 0.0f) return i;
        }
        return out.size() / 2;
    }
    void play(std::uint64_t atFrame) {
        MixerCommand play;
        play.type = MixerCommand::Type::Play;
        play.voice = 3;
        play.generation = 1;
        play.clip = clip.get();
        play.atFrame = atFrame;
        ASSERT_TRUE(mixer.submit(play));
    }

    AudioMixer mixer;
    std::shared_ptr<engine::AudioClip> clip = constantClip(0.5f, 4800);
    std::vector<float> out;
    testsupport::VoiceStartLog log;
};

struct StartCase {
    int callbacksBefore;
    std::uint64_t atFrame;
    std::uint64_t expected;
};

class MixerStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(MixerStartTest, AVoiceBeginsAtItsFrameInsideTheBufferOrAtOnceWhenThatHasPassed) {
    const StartCase c = GetParam();
    CallbackMix mix;
    mix.render(c.callbacksBefore);
    mix.play(c.atFrame);
    mix.render(8);
    EXPECT_EQ(mix.firstSounding(), c.expected);
    ASSERT_EQ(mix.log.starts().size(), 1u);
    EXPECT_EQ(mix.log.starts()[0].frame, c.expected) << "the mixer says where it began";
    EXPECT_EQ(mix.mixer.framesMixed(),
              static_cast<std::uint64_t>((c.callbacksBefore + 8) * kBuffer));
}

INSTANTIATE_TEST_SUITE_P(Frames, MixerStartTest,
                         ::testing::Values(StartCase{0, 0, 0},         // at once
                                           StartCase{0, 1000, 1000},   // mid-buffer, three on
                                           StartCase{2, 513, 513},     // one past a buffer's start
                                           StartCase{2, 767, 767},     // a buffer's last frame
                                           StartCase{4, 300, 1024}));  // passed: the next buffer

// An offline device whose frame n falls at n / 48000 s of the event clock.
class ClockedOutput : public engine::OfflineAudioDevice {
public:
    using OfflineAudioDevice::OfflineAudioDevice;
    std::uint64_t frameAt(double seconds) const override {
        return static_cast<std::uint64_t>(std::llround(seconds * AudioMixer::kSampleRate));
    }
};

TEST(AudioScheduleTest, ADelayCountsFromTheInstantGivenOrFromTheNextFrameMixed) {
    auto system = engine::AudioSystem::createOffline();
    system->useDevice(std::make_unique<ClockedOutput>(system->mixer()));
    ASSERT_NE(system->offline(), nullptr) << "still rendered by the frames";
    const auto clip = constantClip(0.5f, 4800);
    system->offline()->renderFrames(4800);  // 0.1 s in

    engine::VoiceSettings fromTap;
    fromTap.delaySeconds = 0.05;
    fromTap.from = 0.09;  // 10 ms ago
    engine::VoiceSettings fromNow;
    fromNow.delaySeconds = 0.05;
    system->play(clip, fromTap);
    system->play(clip, fromNow);
    system->offline()->renderFrames(9600);
    testsupport::VoiceStartLog log;
    log.scan(system->mixer());
    ASSERT_EQ(log.starts().size(), 2u);
    std::vector<std::uint64_t> frames{log.starts()[0].frame, log.starts()[1].frame};
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames[0], 4320u + 2400u) << "0.09 s + 0.05 s";
    EXPECT_EQ(frames[1], 4800u + 2400u) << "the next frame mixed + 0.05 s";
}

// The engine's share of tap to sound is measured voice by voice: on time is 0, a tap whose
// sample had already been mixed counts how late it began; voices played "now" are not taps.
TEST(AudioScheduleTest, TheMedianTapLagIsHowLateTheLastTapsFirstSamplesCame) {
    auto system = engine::AudioSystem::createOffline();
    system->useDevice(std::make_unique<ClockedOutput>(system->mixer()));
    const auto clip = constantClip(0.5f, 480);
    system->offline()->renderFrames(4800);  // 0.1 s in
    EXPECT_FALSE(system->tapLagMedian());
    const struct {
        double from;
        std::size_t count;
        double medianMs;
    } cases[] = {
        {0.09, 1, 0.0},   // scheduled 0.14 s: on time
        {0.09, 2, 0.0},
        {0.02, 3, 0.0},   // 0.07 s, mixed already: 30 ms late, the median stays
        {0.02, 4, 15.0},  // two of each
        {0.00, 5, 30.0},  // 50 ms late
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const double mixed = system->offline()->framesRendered() / double(AudioMixer::kSampleRate);
        engine::VoiceSettings tap;
        tap.delaySeconds = 0.05;
        tap.from = c.from + (mixed - 0.1);
        system->play(clip, tap);
        system->play(clip, engine::VoiceSettings{});
        system->offline()->renderFrames(9600);
        system->update();
        EXPECT_EQ(system->tapLagCount(), c.count);
        ASSERT_TRUE(system->tapLagMedian());
        EXPECT_NEAR(*system->tapLagMedian() * 1000.0, c.medianMs, 0.05);
    }
}

// Stamps `count` callbacks of 256 frames paced at `rate` frames a second from `frame` on, each
// woken `late` seconds after its time.
std::uint64_t stampCallbacks(OutputClock& clock, std::uint64_t frame, int count, double rate,
                             double origin, double late = 0.0) {
    for (int i = 0; i < count; ++i, frame += 256)
        clock.stamp(frame, origin + frame / rate + late, 256);
    return frame;
}

TEST(OutputClockTest, FollowsTheEarliestCallbacksAndCountsTheOnesThatCameTooLate) {
    OutputClock clock(48000);
    EXPECT_EQ(clock.frameAt(5.0), 0u) << "nothing before the first callback";
    const double buffer = 256.0 / 48000.0;
    // A start-up burst (all at once) only looks like a late start: not an underrun.
    std::uint64_t frame = stampCallbacks(clock, 0, 4, 1e9, 10.0);
    frame = stampCallbacks(clock, frame, 40, 48000.0, 10.0);
    // Wake-ups a little late (within a buffer) neither count nor move the clock.
    frame = stampCallbacks(clock, frame, 1, 48000.0, 10.0, 0.0002);
    frame = stampCallbacks(clock, frame, 1, 48000.0, 10.0, 0.004);
    EXPECT_EQ(clock.underruns(), 0u);
    EXPECT_EQ(clock.frameAt(10.0 + 1.0), 48000u);
    EXPECT_EQ(clock.callbackFrames(), 256);

    // The output ran dry: the callback came more than a buffer late, and the timeline moved.
    frame = stampCallbacks(clock, frame, 1, 48000.0, 10.0, 2.5 * buffer);
    EXPECT_EQ(clock.underruns(), 1u);
    EXPECT_EQ(clock.frameAt(10.0 + 2.5 * buffer + 1.0), 48000u);

    // After a pause the callbacks come back much later: that is no underrun.
    clock.restart();
    EXPECT_FALSE(clock.running()) << "stopped until the next callback";
    stampCallbacks(clock, frame, 40, 48000.0, 30.0 - frame / 48000.0);
    EXPECT_EQ(clock.underruns(), 1u);
    EXPECT_EQ(clock.frameAt(30.0), frame);
    EXPECT_EQ(clock.callbacks(), 4u + 40u + 3u + 40u);
}

TEST(OutputClockTest, KeepsThePaceOfADriverThatTakesFramesOffTheirRate) {
    OutputClock clock(48000);
    // 2 s of callbacks taken at 47 000 frames a second.
    const std::uint64_t frame = stampCallbacks(clock, 0, 370, 47000.0, 1.0);
    EXPECT_NEAR(clock.measuredRate(), 47000.0, 5.0);
    EXPECT_EQ(clock.underruns(), 0u);
    const double now = 1.0 + frame / 47000.0;
    EXPECT_NEAR(static_cast<double>(clock.frameAt(now + 0.05)), frame + 0.05 * 47000.0, 2.0);
}

TEST(InputInstantTest, AnEventsAgeCountsFromTheFramesInstantOnlyWhenThereIsOne) {
    engine::Input input;
    input.pressTouch(1, {10.0f, 10.0f}, 4.990);
    input.beginFrame();
    EXPECT_FALSE(input.frameInstant());
    EXPECT_EQ(input.ageOf(4.990), 0.0) << "scripted input happens at its frame";

    input.setPollInstant(5.0);
    input.beginFrame();
    ASSERT_TRUE(input.frameInstant());
    EXPECT_NEAR(input.ageOf(4.990), 0.010, 1e-12);
    EXPECT_EQ(input.ageOf(5.002), 0.0) << "never from the future";
    EXPECT_EQ(input.ageOf(1.0), engine::Input::kLongestAge);

    input.beginFrame();
    EXPECT_FALSE(input.frameInstant()) << "an instant lasts the frame it was polled for";
}

}  // namespace
