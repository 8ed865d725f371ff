// Quick taps (down and up within one frame) hold their second half back to the next frame; the
// first such taps of a play, on every lane key and finger at once, must not allocate either.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST(InputAllocationTest, QuickTapsOnFourKeysAndFourFingersAtOnceAllocateNothing) {
    engine::Input input;
    constexpr engine::Key kLanes[] = {engine::Key::D, engine::Key::F, engine::Key::J, engine::Key::K};
    const long before = testsupport::allocationCount();
    for (int frame = 0; frame < 4; ++frame) {
        const double at = frame / 60.0;
        for (int lane = 0; lane < 4; ++lane) {
            input.pressKey(kLanes[lane], at);
            input.releaseKey(kLanes[lane], at + 0.001);
            input.pressTouch(lane, {10.0f * lane, 10.0f}, at);
            input.releaseTouch(lane, {10.0f * lane, 10.0f}, at + 0.001);
        }
        input.beginFrame();
    }
    EXPECT_EQ(testsupport::allocationCount() - before, 0);
}

}  // namespace
