// A tap between two frames is answered as of its own instant: it hits the box where the box
// stood then, and its note begins at the sample of that instant plus the chord delay, also when
// the finger lifted again before the frame came.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

#include "app/keyboard_lanes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/input/input.h"
#include "tests/app/play_fixture.h"
#include "tests/support/voice_start_log.h"

namespace {

using playtest::PlayFixture;
using playtest::shortCell;
using tonkerel::Box;

constexpr double kRate = 48000.0;

// An offline output whose frame n falls at n / 48000 s of the event clock, so the test's
// instants and the mix line up.
class ClockedOutput : public engine::OfflineAudioDevice {
public:
    using OfflineAudioDevice::OfflineAudioDevice;
    std::uint64_t frameAt(double seconds) const override {
        return static_cast<std::uint64_t>(std::llround(seconds * kRate));
    }
};

struct TapCase {
    const char* name;
    double pressAgo;    // before the frame's instant
    double releaseAgo;  // < 0: the finger stays down
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class TapInstantTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapInstantTest, HitsTheBoxWhereItStoodAndSoundsFromThatInstant) {
    const TapCase c = GetParam();
    PlayFixture f;
    engine::AudioSystem& audio = *f.test.engine().audio();
    audio.useDevice(std::make_unique<ClockedOutput>(audio.mixer()));
    Box* box = f.loneBoxNearBottom(shortCell(60), 2.0f);
    ASSERT_NE(box, nullptr);
    testsupport::VoiceStartLog starts;
    starts.scan(audio.mixer());

    // The next frame's instant is where its sound begins; the board falls once more in it.
    engine::Input& input = f.test.engine().input();
    const double instant = static_cast<double>(audio.mixer().framesMixed()) / kRate;
    const float speed = f.controller->speed;
    const float fallen = speed * PlayFixture::kStep;
    const float lift = speed * static_cast<float>(c.pressAgo);
    // Above the box's reach as the frame has it, inside it as it stood at the press.
    engine::Vec3 finger = f.on(*box, box->height + 0.5f + lift * 0.5f);
    finger.y -= fallen;
    input.pressTouch(0, f.toScreen(finger), instant - c.pressAgo);
    if (c.releaseAgo >= 0.0) input.releaseTouch(0, f.toScreen(finger), instant - c.releaseAgo);
    input.setPollInstant(instant);
    f.frame();
    f.frame();

    EXPECT_TRUE(f.log.gameOvers.empty()) << "the tap did not miss";
    ASSERT_EQ(f.log.taps.size(), 1u);
    ASSERT_FALSE(f.log.notes.empty());
    EXPECT_TRUE(f.controller->isPlaying());
    starts.scan(audio.mixer());
    ASSERT_EQ(starts.starts().size(), 1u);
    const double expected = (instant - c.pressAgo + f.log.notes.front().delay) * kRate;
    EXPECT_NEAR(static_cast<double>(starts.starts().front().frame), expected, 1.0);
    EXPECT_GT(f.log.notes.front().delay, c.pressAgo) << "the chord delay covers the frame's lag";
}

INSTANTIATE_TEST_SUITE_P(Taps, TapInstantTest,
                         ::testing::Values(TapCase{"PressBetweenFrames", 0.009, -1.0},
                                           TapCase{"PressAndReleaseInOneFrame", 0.012, 0.004}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lane key reaches the board as a touch in the frame after the key: it still counts from
// the key's own stamp.
TEST(TapInstantKeyTest, ALaneKeySoundsFromTheInstantOfItsPress) {
    PlayFixture f;
    engine::AudioSystem& audio = *f.test.engine().audio();
    audio.useDevice(std::make_unique<ClockedOutput>(audio.mixer()));
    Box* box = f.loneBoxNearBottom(shortCell(60), 2.0f);
    ASSERT_NE(box, nullptr);
    testsupport::VoiceStartLog starts;
    starts.scan(audio.mixer());
    engine::Input& input = f.test.engine().input();
    const auto instant = [&] { return static_cast<double>(audio.mixer().framesMixed()) / kRate; };

    const double pressed = instant() - 0.006;
    input.pressKey(f.field.keyboard->keys()[static_cast<std::size_t>(f.laneOf(*box))], pressed);
    for (int i = 0; i < 3; ++i) {
        input.setPollInstant(instant());
        f.frame();
    }

    ASSERT_EQ(f.log.taps.size(), 1u);
    EXPECT_TRUE(f.log.gameOvers.empty());
    starts.scan(audio.mixer());
    ASSERT_EQ(starts.starts().size(), 1u);
    EXPECT_NEAR(static_cast<double>(starts.starts().front().frame),
                (pressed + f.log.notes.front().delay) * kRate, 1.0);
}

}  // namespace
