// The real play field drawn through a window from the first frame of a play: with its texts
// warmed as the game screen loads, no frame of the play makes a glyph or allocates while it
// draws, through the score's jumps, the stars' pops, the rounds and the endless phase.
#include <gtest/gtest.h>

#include <memory>

#include "app/frame_painter.h"
#include "app/play_glyph_warmup.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "tests/app/play_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

using playtest::PlayFixture;

TEST(PlayDrawAllocationTest, AWarmedPlayFieldDrawsEveryFrameWithoutAllocatingOrMakingGlyphs) {
    PlayFixture f;
    engine::WindowOptions options;
    options.width = 270;
    options.height = 480;
    options.highDpi = false;
    options.offscreen = true;
    options.forceSoftware = true;
    std::unique_ptr<engine::Window> window = engine::Window::create(options);
    ASSERT_NE(window, nullptr);
    engine::Engine& engine = f.test.engine();
    window->pollEvents(engine);

    f.load(playtest::shortRows(4));
    auto* warmup = f.test.scene().createObject("PlayGlyphWarmup").addComponent<tonkerel::PlayGlyphWarmup>();
    warmup->setup(&window->renderer().glyphs(), &f.field);
    engine::Scene* scene = &f.test.scene();
    engine::Camera* camera = f.field.parts.camera;
    window->setFrameDrawer(
        [scene, camera](engine::DrawList& list) { tonkerel::FramePainter::paint(*scene, *camera, list); });
    long drawAllocations = 0;
    engine.setDrawHook([&] {
        const long before = testsupport::allocationCount();
        window->drawFrame();
        drawAllocations += testsupport::allocationCount() - before;
    });
    f.frames(2);  // the game screen as it loads, before the start control is pressed

    f.useBot();
    f.pressStart();
    f.frames(2);  // the first frames grow the draw's scratch lists to the field's size
    const std::size_t glyphs = window->renderer().glyphs().glyphCount();
    drawAllocations = 0;
    const std::uint64_t presentsBefore = window->renderer().presentCount();
    ASSERT_TRUE(f.runUntil([&] { return f.log.headlines().size() == 5; }));

    EXPECT_GE(f.log.stars.size(), 3u) << "the stars popped in";
    EXPECT_GT(window->renderer().presentCount() - presentsBefore, 300u) << "the play was drawn";
    EXPECT_EQ(window->renderer().glyphs().glyphCount(), glyphs);
    EXPECT_EQ(drawAllocations, 0);
    engine.setDrawHook({});
}

}  // namespace
