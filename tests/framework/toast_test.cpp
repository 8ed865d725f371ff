// Toasts: each rises 50 units from 400 below its holder's middle over 2.5 s, fades, and goes
// back to the pool, which hands the same object to the next toast; several can be up at once;
// the holder that started last takes them; the pill fits its text.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/ease.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_graphic.h"
#include "framework/i_toast_cache.h"
#include "framework/toast_holder.h"
#include "framework/toast_manager.h"
#include "framework/toast_view.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::ToastHolder;
using tonkerel::ToastManager;
using tonkerel::ToastView;

// A quarter is exact in binary, so ten steps add up to 2.5 s with no rounding and a toast ends on
// the very step the tests expect.
constexpr float kStep = 0.25f;

class ToastTest : public ::testing::Test {
protected:
    // The reset must come before Instance(), or a manager from an earlier test could be returned.
    // The frame then lets the holder register as the current one and the manager make its first
    // toast ahead.
    ToastTest() {
        ToastManager::resetClassState();
        test.engine().input().screenSize = {1080.0f, 1920.0f};
        manager = ToastManager::Instance();
        test.frame();
    }

    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
            test.frame(kStep);
    }
    static float y(const engine::GameObject* toast) {
        // The lookup wants a changeable object, hence the cast; the position is only read.
        return engine::RectTransform::of(const_cast<engine::GameObject&>(*toast))
            ->anchoredPosition()
            .y;
    }
    static float opacity(const engine::GameObject* toast) {
        return toast->getComponentInChildren<engine::UiGraphic>(true)->tint.a;
    }
    // The index follows the order of showing. It is valid only while the toast is up, so tests
    // keep the pointer if they need it after the toast is back in the pool.
    engine::GameObject* shown(std::size_t i) const { return manager->shownToasts()[i].get(); }

    testsupport::TestEngine test;
    engine::Scene& scene = test.scene();
    engine::LogCapture log;
    // Built while the members are set up, so it needs scene declared above it and is in place
    // before the constructor asks for the manager.
    ToastHolder& holder = ToastHolder::build(scene);
    ToastManager* manager = nullptr;
};

TEST_F(ToastTest, AToastRisesFadesAndIsBackInThePoolAfterTwoAndAHalfSeconds) {
    ASSERT_EQ(manager->freeToasts().size(), 1u) << "one made ahead at start";
    engine::GameObject* made = manager->freeToasts()[0].get();
    EXPECT_FALSE(made->activeSelf());
    EXPECT_EQ(manager->poolName(), "(singleton) tonkerel::ToastManager");

    manager->showToast("Download Success", false);
    ASSERT_EQ(manager->shownToasts().size(), 1u);
    engine::GameObject* toast = shown(0);
    // The toast made ahead is taken from the pool; no second one is created.
    EXPECT_EQ(toast, made);
    EXPECT_TRUE(toast->activeInHierarchy());
    EXPECT_EQ(toast->parent(), &holder.gameObject());
    EXPECT_EQ(toast->getComponentInChildren<engine::Text>()->text(), "Download Success");
    EXPECT_EQ(y(toast), ToastView::kStartY);

    runFor(1.25f);
    // Halfway through the 2.5 s, OutQuad of 0.5 is 0.75, so the toast has already covered 37.5 of
    // its 50 units and stands at -362.5.
    EXPECT_NEAR(y(toast), -400.0f + 50.0f * engine::ease(engine::Ease::OutQuad, 0.5f), 0.01f);
    EXPECT_FLOAT_EQ(opacity(toast), 1.0f);
    // Now at 2.25 s, one step before the end: still active, but no longer opaque.
    runFor(1.0f);
    EXPECT_TRUE(toast->activeSelf());
    EXPECT_LT(opacity(toast), 1.0f) << "fading out near the end";

    runFor(0.25f);
    EXPECT_FALSE(toast->activeSelf());
    // Going back to the pool does not move the toast. It keeps its end height until the next
    // showing puts it at the start again, which is checked below.
    EXPECT_FLOAT_EQ(y(toast), -350.0f);
    EXPECT_TRUE(manager->shownToasts().empty());
    ASSERT_EQ(manager->freeToasts().size(), 1u);
    EXPECT_EQ(manager->freeToasts()[0].get(), toast);

    manager->showToast("New songs update!!!");
    EXPECT_EQ(shown(0), toast) << "the pooled object is reused";
    EXPECT_EQ(y(toast), ToastView::kStartY);
    EXPECT_EQ(toast->getComponentInChildren<engine::Text>()->text(), "New songs update!!!");
}

TEST_F(ToastTest, TwoToastsAtOnceUseTwoObjectsRisingFromTheSameStart) {
    manager->showToast("Add to favorite success!");
    runFor(0.5f);
    manager->showToast("Remove from favorite!");
    ASSERT_EQ(manager->shownToasts().size(), 2u);
    // Both pointers are taken now, because a finished toast leaves the shown list and the indexes
    // shift.
    engine::GameObject* first = shown(0);
    engine::GameObject* second = shown(1);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->parent(), &holder.gameObject());
    EXPECT_EQ(y(second), ToastView::kStartY);
    EXPECT_GT(y(first), y(second));

    // The first toast is now 2.5 s old and done, the second 2 s old and still up, so each runs on
    // its own clock.
    runFor(2.0f);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    runFor(0.5f);
    EXPECT_FALSE(second->activeSelf());
    // The second toast was made because the pool was empty, and it stays in the pool for later
    // use.
    EXPECT_EQ(manager->freeToasts().size(), 2u);
}

TEST_F(ToastTest, AToastShownAgainWhileRisingStartsOverAndReturnsOnce) {
    // Takes the manager's place as the receiver of finished toasts and counts how often one is
    // handed back.
    struct CountingCache : tonkerel::IToastCache {
        void backToCache(engine::GameObject&) override { ++returns; }
        int returns = 0;
    } cache;
    ToastView& view = ToastView::build(scene, &holder.gameObject());
    view.showToast(&cache, "first");
    runFor(2.0f);
    // Shown again at 2 s, when the first rise has 0.5 s left.
    view.showToast(&cache, "again");
    EXPECT_EQ(y(&view.gameObject()), ToastView::kStartY);
    runFor(2.25f);
    // 2.25 s after the restart the first rise would have ended long ago and handed the toast back.
    // Zero returns, then exactly one at 2.5 s, shows that it was cancelled and did not end as
    // well.
    EXPECT_EQ(cache.returns, 0) << "the first rise was stopped";
    EXPECT_TRUE(view.gameObject().activeSelf());
    runFor(0.25f);
    EXPECT_EQ(cache.returns, 1);
}

TEST_F(ToastTest, WithoutAHolderNothingIsShownAndEachCallLogsTheError) {
    scene.destroy(holder.gameObject());
    // The holder has to be gone before the manager looks for one.
    test.frame();
    manager->showToast("Download Success");
    manager->showToast("Download Success");
    EXPECT_EQ(log.count("Can not find toast holder. Please add one"), 2u);
    // A call that fails for lack of a holder must not leave a toast listed as shown.
    EXPECT_TRUE(manager->shownToasts().empty());
}

TEST_F(ToastTest, TheHolderThatStartedLastTakesTheToasts) {
    // Placed below the first holder, which stays alive, so the choice rests on which one started
    // last and not on which one is left.
    engine::GameObject& screen = scene.createObject("DownloadScreen", &holder.gameObject());
    engine::RectTransform::ensure(screen).stretchToFill();
    ToastHolder* later = screen.addComponent<ToastHolder>();
    test.frame();
    EXPECT_EQ(ToastHolder::current(), later);
    manager->showToast("Download Success");
    EXPECT_EQ(shown(0)->parent(), &screen);
}

TEST_F(ToastTest, AScenesChangeTakesShownToastsWithTheirHolderAndKeepsThePool) {
    manager->showToast("first");
    manager->showToast("second");
    // Both toasts are back in the pool, so there are two free ones. The third call takes one of
    // them and puts it under the holder, leaving one free.
    runFor(2.5f);
    manager->showToast("lost with the scene");
    // The holder goes with the old scene and takes the toast below it along. The manager is
    // persistent, and so is what waits under it.
    scene.loadScene();
    EXPECT_FALSE(ToastHolder::current());
    EXPECT_TRUE(manager->isAlive());
    EXPECT_EQ(manager->freeToasts().size(), 1u) << "the free one waits under the manager";

    ToastHolder& next = ToastHolder::build(scene);
    test.frame();
    // Uses the one free toast. The call after it finds the pool empty and makes another, which is
    // why two are free at the end.
    manager->showToast("next scene");
    manager->showToast("and one more");
    EXPECT_EQ(shown(0)->parent(), &next.gameObject());
    EXPECT_EQ(shown(1)->parent(), &next.gameObject());
    runFor(2.5f);
    EXPECT_EQ(manager->freeToasts().size(), 2u);
}

TEST_F(ToastTest, ARisingToastOutlivesTheManagerWithoutComingBack) {
    manager->showToast("Download Success");
    // A handle, so the test can tell whether the toast still exists after its manager is
    // destroyed.
    engine::Handle<engine::GameObject> toast(shown(0));
    scene.destroy(manager->gameObject());
    // The toast hangs under the holder and not the manager, so it lives on and finishes its rise.
    // With no manager to return to, it must still switch itself off.
    runFor(2.5f);
    ASSERT_TRUE(toast);
    EXPECT_FALSE(toast->activeSelf());
}

// The pill: centred low on the screen, as wide as the text within its bounds, wrapping long
// texts onto more lines rather than growing wider.
TEST_F(ToastTest, ThePillFitsItsTextAndSitsCentredLowOnTheScreen) {
    struct Case {
        const char* text;
        float minWidth;
        float maxWidth;
        int lines;
    };
    // The height of a pill with one line: a line takes 1.2 times the font size, with padding above
    // and below.
    const float oneLine = ToastView::kFontSize * 1.2f + 2.0f * ToastView::kPaddingY;
    // The short text is widened to the minimum. The long one wraps at the maximum width, and as a
    // line can end short of it, anything from 80 % upwards passes.
    const Case cases[] = {
        {"Hi", ToastView::kMinWidth, ToastView::kMinWidth, 1},
        // The fixed estimate: 0.55 of the font size a character.
        {"Download Success", 336.0f, 336.0f, 1},
        {"Download fail, please check your network and try again!", 0.8f * ToastView::kMaxWidth,
         ToastView::kMaxWidth, 2},
    };
    for (const Case& c : cases) {
        manager->showToast(c.text);
        // No frame runs inside the loop, so earlier toasts are still up and the newest is the last
        // in the list.
        engine::GameObject* toast = shown(manager->shownToasts().size() - 1);
        const engine::Vec2 size = engine::RectTransform::of(*toast)->size();
        EXPECT_GE(size.x, c.minWidth - 0.01f) << c.text;
        EXPECT_LE(size.x, c.maxWidth + 0.01f) << c.text;
        // Each line after the first adds one line height and no padding.
        EXPECT_NEAR(size.y, oneLine + ToastView::kFontSize * 1.2f * static_cast<float>(c.lines - 1),
                    0.01f)
            << c.text;
    }
    test.frame();
    const engine::RectF canvas =
        engine::RectTransform::of(*holder.gameObject().parent())->rectInCanvas();
    // The first toast, "Hi", is checked. Its middle is compared, not its left edge, so the result
    // does not depend on how wide the pill is.
    const engine::RectF pill = engine::RectTransform::of(*shown(0))->rectInCanvas();
    EXPECT_NEAR(pill.x + pill.w * 0.5f, canvas.w * 0.5f, 0.01f);
    EXPECT_GT(pill.y, 100.0f) << "above the banner";
    // Heights count up from the bottom, so y + h is the top edge, which must stay in the lowest 30
    // % of the canvas.
    EXPECT_LT(pill.y + pill.h, canvas.h * 0.3f) << "in the lower part of the screen";
}

}  // namespace
