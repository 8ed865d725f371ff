// The hook every button click goes to: heard once per click, from a finger or from code, before
// the button's own listeners, and never for a press that is not a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "tests/engine/ui_test_support.h"

namespace {

class ButtonClickHookTest : public uitest::UiTest {
protected:
    ButtonClickHookTest() {
        engine::Button::setOnAnyClick([this](engine::Button& clicked) {
            journal.push_back("hook " + clicked.gameObject().name());
        });
    }
    ~ButtonClickHookTest() override { engine::Button::setOnAnyClick({}); }

    engine::Button* journaled(const std::string& name, const engine::RectF& rect) {
        engine::Button* made = button(name, canvasObject, rect, nullptr);
        made->onClick.addListener([this, name] { journal.push_back("click " + name); });
        return made;
    }

    std::vector<std::string> journal;
};

TEST_F(ButtonClickHookTest, EveryClickOfEveryButtonIsHeardOnceBeforeItsListeners) {
    journaled("Play", {0, 0, 100, 100});
    engine::Button* close = journaled("Close", {200, 0, 100, 100});

    tap({50, 50});
    tap({250, 50});
    close->click();
    EXPECT_EQ(journal, (std::vector<std::string>{"hook Play", "click Play", "hook Close",
                                                 "click Close", "hook Close", "click Close"}));
}

TEST_F(ButtonClickHookTest, PressesThatAreNotClicksAreNotHeard) {
    engine::Button* locked = journaled("Locked", {0, 0, 100, 100});
    engine::Button* hidden = journaled("Hidden", {200, 0, 100, 100});
    journaled("Slid", {400, 0, 100, 100});
    locked->setInteractable(false);
    hidden->gameObject().setActive(false);

    tap({50, 50});
    locked->click();
    hidden->click();
    press({450, 50});
    release({600, 50});  // lifted off the button
    EXPECT_TRUE(journal.empty());
}

TEST_F(ButtonClickHookTest, AHookMayReplaceItselfWhileItRunsAndAnEmptyOneIsOff) {
    int replacementCalls = 0;
    engine::Button::setOnAnyClick([&replacementCalls](engine::Button&) {
        engine::Button::setOnAnyClick([&replacementCalls](engine::Button&) { ++replacementCalls; });
    });
    engine::Button* play = journaled("Play", {0, 0, 100, 100});
    play->click();
    play->click();
    EXPECT_EQ(replacementCalls, 1);

    engine::Button::setOnAnyClick({});
    play->click();
    EXPECT_EQ(replacementCalls, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"click Play", "click Play", "click Play"}));
}

}  // namespace
