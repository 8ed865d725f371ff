// The menu navigator's history, the sorting orders and open flags it gives the screens, and the
// screen animation that hides a closed screen.
#include "screens/menu_navigator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "screens/screen_animator.h"
#include "tests/engine/ui_test_support.h"

namespace {

using tonkerel::MenuNavigator;
using tonkerel::ScreenAnimator;

// Three full-size screens under one canvas, with Home as the navigator's initial screen. The
// screens are built by the member initializers, which run before the constructor body, so the body
// can already use them.
class MenuNavigatorTest : public uitest::UiTest {
protected:
    MenuNavigatorTest() {
        navigator = scene.createObject("Navigator").addComponent<MenuNavigator>();
        // This puts Home at the bottom of the history without opening it: its isOpen flag stays
        // false and its order 0.
        navigator->setInitialScreen(&home);
        songs.setActive(false);
        shop.setActive(false);
    }

    // Gives a screen the two components that the helpers below read without a null check: the
    // canvas for its order and the animator for its flag.
    engine::GameObject& screen(const char* name) {
        engine::GameObject& object = place(name, canvasObject, {0, 0, 640, 1137});
        object.addComponent<engine::Canvas>();
        object.addComponent<ScreenAnimator>();
        return object;
    }
    static int order(const engine::GameObject& screen) {
        return screen.getComponent<engine::Canvas>()->sortOrder;
    }
    static bool open(const engine::GameObject& screen) {
        return screen.getComponent<ScreenAnimator>()->getBool("isOpen");
    }
    // Unwraps the entries to plain pointers, so a test can compare the whole history, bottom
    // first, in one check.
    std::vector<engine::GameObject*> history() const {
        std::vector<engine::GameObject*> out;
        for (const auto& entry : navigator->navigationHistory())
            out.push_back(entry.get());
        return out;
    }
    // Long enough for a close animation to finish and hide its screen.
    void settle() { frames(30); }

    engine::GameObject& home = screen("Home");
    engine::GameObject& songs = screen("Songs");
    engine::GameObject& shop = screen("Shop");
    MenuNavigator* navigator = nullptr;
};

TEST_F(MenuNavigatorTest, GoingBackFromTheFirstScreenDoesNothing) {
    // With one entry there is nothing to go back to, and a null target is ignored; neither call
    // touches Home's flag or order.
    navigator->GoBack();
    navigator->GoToMenu(nullptr);
    EXPECT_EQ(history(), (std::vector<engine::GameObject*>{&home}));
    EXPECT_FALSE(open(home));
    EXPECT_EQ(order(home), 0);
    EXPECT_TRUE(home.activeSelf());
}

TEST_F(MenuNavigatorTest, GoingToAScreenAndBackOpensAndClosesWithTheHistorysLength) {
    // The history is now 2 long, so Songs gets order 2 and Home, closing beneath it, gets 1. Going
    // back swaps them, which keeps the screen that opens above the one that closes.
    navigator->GoToMenu(&songs);
    EXPECT_EQ(history(), (std::vector<engine::GameObject*>{&home, &songs}));
    EXPECT_FALSE(open(home));
    EXPECT_EQ(order(home), 1);
    EXPECT_TRUE(open(songs));
    EXPECT_EQ(order(songs), 2);
    settle();
    EXPECT_FALSE(home.activeSelf()) << "the close animation hides it";
    EXPECT_TRUE(songs.activeSelf());

    navigator->GoBack();
    EXPECT_EQ(history(), (std::vector<engine::GameObject*>{&home}));
    EXPECT_TRUE(open(home));
    EXPECT_EQ(order(home), 2);
    EXPECT_FALSE(open(songs));
    EXPECT_EQ(order(songs), 1);
    settle();
    EXPECT_TRUE(home.activeSelf());
    EXPECT_FALSE(songs.activeSelf());
}

TEST_F(MenuNavigatorTest, AStackOfScreensUnwindsInOrderAndSkipsOnesThatAreGone) {
    navigator->GoToMenu(&songs);
    navigator->GoToMenu(&shop);
    EXPECT_EQ(order(shop), 3);
    scene.destroy(songs);
    // Lets the destroy take effect before the navigator looks at the entry.
    frame();
    navigator->GoBack();  // the screen below is gone: only the shop closes
    EXPECT_FALSE(open(shop));
    // The destroyed entry is dropped and Home, the next one down, opens.
    navigator->GoBack();
    EXPECT_TRUE(open(home));
    EXPECT_EQ(history().size(), 1u);
    settle();
    EXPECT_TRUE(home.activeSelf());
    EXPECT_FALSE(shop.activeSelf());
}

TEST_F(MenuNavigatorTest, AScreenOpenedAgainWhileClosingStaysUpAtFullSize) {
    navigator->GoToMenu(&songs);
    // Too few frames for Home to finish closing, so GoBack catches it halfway.
    frames(2);
    navigator->GoBack();
    EXPECT_LT(home.transform().localScale().x, 1.0f) << "it grows in";
    // A hide left over from the first close would fall within these frames and switch Home off.
    settle();
    EXPECT_TRUE(home.activeSelf()) << "its hiding was called off";
    EXPECT_FLOAT_EQ(home.transform().localScale().x, 1.0f);
}

TEST_F(MenuNavigatorTest, AnAnimatorWithAnotherParameterNameIgnoresTheNavigator) {
    engine::LogCapture log;
    // The animators know only isOpen, so setting Visible logs a warning and changes nothing; with
    // no close animation started, Home is never hidden.
    navigator->m_animationPropertyName = "Visible";
    navigator->GoToMenu(&songs);
    EXPECT_FALSE(open(songs));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "Screen animator on 'Songs' has no parameter 'Visible'"));
    settle();
    EXPECT_TRUE(home.activeSelf()) << "nothing hid it";
}

}  // namespace

namespace {

TEST_F(MenuNavigatorTest, OpenAndCloseGoByWhatTheHistoryHolds) {
    navigator->Open(&songs);
    navigator->Open(&songs);
    EXPECT_EQ(history(), (std::vector<engine::GameObject*>{&home, &songs})) << "open once";
    EXPECT_TRUE(navigator->isOpen(&songs));
    EXPECT_FALSE(navigator->isOpen(&home)) << "the initial screen is never open";

    navigator->Open(&shop);
    // Songs lies under Shop, so it is taken out of the middle and Shop stays on top.
    navigator->Close(&songs);
    EXPECT_EQ(history(), (std::vector<engine::GameObject*>{&home, &shop})) << "one further down leaves";
    // Shop is the top entry, so closing it works like going back: Home opens again.
    navigator->Close(&shop);
    EXPECT_EQ(history(), (std::vector<engine::GameObject*>{&home}));
    EXPECT_TRUE(open(home));
    settle();
    EXPECT_FALSE(shop.activeSelf());
    EXPECT_FALSE(songs.activeSelf());

    // A screen shown without the navigator is only hidden.
    songs.setActive(true);
    // Songs is no longer in the history, so it is switched off at once, with no animation to wait
    // for.
    navigator->Close(&songs);
    EXPECT_FALSE(songs.activeSelf());
    EXPECT_EQ(history(), (std::vector<engine::GameObject*>{&home}));
}

}  // namespace
