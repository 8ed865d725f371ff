// The radial fill: a ring of round ticks inscribed in the image's rectangle, as many as the fill
// reaches, clockwise from the top (anticlockwise from the end), drawn as plain circles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/draw_list.h"
#include "tests/engine/ui_test_support.h"

namespace {

using engine::DrawCommand;
using engine::DrawKind;
using uitest::kScale;

class UiRadialFillTest : public uitest::UiTest {
protected:
    std::vector<DrawCommand> drawn() {
        list.clear();
        canvas->draw(list);
        return list.commands();
    }

    engine::DrawList list;
};

TEST_F(UiRadialFillTest, TicksRunAroundTheInscribedRingFromTheTop) {
    // 200 x 300 canvas units: the ring fits the width and sits in the middle.
    engine::UiImage* dial = image("Dial", canvasObject, {100, 200, 200, 300});
    dial->fillMethod = engine::ImageFill::Radial;
    dial->color = {0.2f, 0.9f, 1.0f, 1.0f};
    const engine::Vec2 centre{200 * kScale, (1137.7778f - 350) * kScale};
    const float outer = 100 * kScale;

    struct Case {
        float fill;
        bool fromEnd;
        int ticks;
        float side;  // which half the ticks after the first lie in: +1 right, -1 left
    };
    const Case cases[] = {
        {1.0f, false, engine::UiImage::kRadialTicks, 0.0f},
        {0.5f, false, engine::UiImage::kRadialTicks / 2, 1.0f},
        {0.5f, true, engine::UiImage::kRadialTicks / 2, -1.0f},
        {0.25f, false, engine::UiImage::kRadialTicks / 4, 1.0f},
        {0.004f, false, 0, 0.0f},
        {0.0f, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << (c.fromEnd ? " from the end" : ""));
        dial->fillAmount = c.fill;
        dial->fillFromEnd = c.fromEnd;
        const std::vector<DrawCommand> commands = drawn();
        ASSERT_EQ(static_cast<int>(commands.size()), c.ticks);
        float ringRadius = 0.0f;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const DrawCommand& tick = commands[i];
            ASSERT_EQ(tick.kind, DrawKind::Circle);
            const engine::Vec2 at{tick.rect.x + tick.radius, tick.rect.y + tick.radius};
            const float distance = std::hypot(at.x - centre.x, at.y - centre.y);
            if (i == 0) {
                ringRadius = distance;
                EXPECT_NEAR(at.x, centre.x, 0.01f) << "the first tick is at the top";
                EXPECT_LT(at.y, centre.y);
                EXPECT_NEAR(distance + tick.radius, outer, 0.01f)
                    << "ticks and all inside the rectangle";
                EXPECT_GT(tick.radius, 0.0f);
            }
            EXPECT_NEAR(distance, ringRadius, 0.01f) << "tick " << i;
            if (i > 0 && c.side != 0.0f) {
                EXPECT_GT((at.x - centre.x) * c.side, 0.0f) << "tick " << i;
            }
            // Evenly spaced: each next tick one step further round.
            const float angle = std::atan2(at.x - centre.x, centre.y - at.y);
            const float step =
                2.0f * 3.14159265f / static_cast<float>(engine::UiImage::kRadialTicks);
            const float expected = (c.fromEnd ? -1.0f : 1.0f) * step * static_cast<float>(i);
            EXPECT_NEAR(std::remainder(angle - expected, 2.0f * 3.14159265f), 0.0f, 1e-3f)
                << "tick " << i;
        }
    }
}

}  // namespace
