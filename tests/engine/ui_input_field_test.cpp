// Editing a one-line input field: focus by click and loss of focus, typing at the caret,
// Backspace over multi-byte characters, caret moves, the character limit, ending the edit, and
// typed text that is not clean UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/key.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_support.h"

namespace {

using engine::Key;

class UiInputFieldTest : public uitest::UiTest {
protected:
    UiInputFieldTest() {
        engine::GameObject& object = place("Search", canvasObject, {20, 500, 400, 60});
        object.addComponent<engine::UiImage>();
        field = object.addComponent<engine::InputField>();
        engine::GameObject& textObject = place("Text", object, {0, 0, 400, 60});
        shown = textObject.addComponent<engine::Text>();
        shown->align = engine::TextAlign::Left;
        shown->fontSize = 20.0f;
        placeholder = place("Hint", object, {0, 0, 400, 60}).addComponent<engine::Text>();
        placeholder->setText("Search songs");
        caret = &place("Caret", textObject, {0, 0, 2, 24});
        field->setTextComponent(shown);
        field->setPlaceholder(placeholder);
        field->setCaret(engine::RectTransform::of(*caret));
        field->onValueChanged.addListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.addListener([this](const std::string& t) { ended.push_back(t); });
    }

    void type(const std::string& text) {
        input().typeText(text);
        frame();
    }
    void key(Key which) {
        input().pressKey(which, now());
        frame();
        input().releaseKey(which, now());
        frame();
    }
    void focus() { tap({100, 530}); }

    engine::InputField* field = nullptr;
    engine::Text* shown = nullptr;
    engine::Text* placeholder = nullptr;
    engine::GameObject* caret = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ended;
};

TEST_F(UiInputFieldTest, TypingNeedsFocusAndGoesInAtTheCaret) {
    type("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());
    EXPECT_FALSE(caret->activeSelf());

    focus();
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(caret->activeSelf()) << "the caret shows as editing starts";
    type("lve");
    key(Key::Left);
    key(Key::Left);
    key(Key::Left);
    key(Key::Left);  // already at the start
    type("Lo");
    EXPECT_EQ(field->text(), "Lolve");
    key(Key::Right);
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "Love");
    EXPECT_EQ(field->caretPosition(), 2);
    EXPECT_EQ(shown->text(), "Love");
    EXPECT_FALSE(placeholder->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"lve", "Lolve", "Love"}));
}

TEST_F(UiInputFieldTest, BackspaceRemovesWholeCharactersOfMultiByteText) {
    focus();
    type("Caf\xC3\xA9 \xE5\xA4\x9C\xF0\x9F\x8E\xB9");  // "Café 夜🎹"
    EXPECT_EQ(field->caretPosition(), 7);
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "Caf\xC3\xA9 \xE5\xA4\x9C") << "the four-byte emoji goes at once";
    key(Key::Left);
    key(Key::Left);
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "Caf \xE5\xA4\x9C");
    EXPECT_EQ(field->caretPosition(), 3);
}

TEST_F(UiInputFieldTest, EveryPressOfABurstWithinOneFrameActs) {
    focus();
    type("lamb");
    // Three quick presses reach the window as one press and two repeats, all before a frame.
    input().pressKey(Key::Backspace, now());
    input().repeatKey(Key::Backspace, now());
    input().repeatKey(Key::Backspace, now());
    input().releaseKey(Key::Backspace, now());
    frame();
    frame();
    EXPECT_EQ(field->text(), "l");
    type("ove");
    input().pressKey(Key::Left, now());
    input().repeatKey(Key::Left, now());
    frame();
    EXPECT_EQ(field->caretPosition(), 2);
}

TEST_F(UiInputFieldTest, TheLimitCountsCharactersNotBytes) {
    field->characterLimit = 4;
    focus();
    type("\xC3\xA9\xC3\xA9\xC3\xA9");
    type("abc");
    EXPECT_EQ(field->text(),
              "\xC3\xA9\xC3\xA9\xC3\xA9"
              "a");
    field->setText("longer than four");
    EXPECT_EQ(field->text(), "long");
    EXPECT_EQ(field->caretPosition(), 4);
}

TEST_F(UiInputFieldTest, ReturnOrAPressElsewhereEndsTheEdit) {
    int clicks = 0;
    button("Go", canvasObject, {20, 100, 100, 100}, &clicks);
    focus();
    type("abc");
    key(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(caret->activeSelf());
    type("d");
    EXPECT_EQ(field->text(), "abc") << "typing after the edit ended goes nowhere";

    focus();
    tap({50, 150});
    EXPECT_FALSE(field->isFocused()) << "another control took the press";
    EXPECT_EQ(clicks, 1);
    focus();
    tap({600, 50});
    EXPECT_FALSE(field->isFocused()) << "a press on nothing ends it too";
    EXPECT_EQ(ended, (std::vector<std::string>{"abc", "abc", "abc"}));

    focus();
    field->gameObject().setActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.size(), 3u) << "a screen going away ends the edit quietly";
}

TEST_F(UiInputFieldTest, TypedTextIsCheckedAsItComesIn) {
    engine::LogCapture log;
    focus();
    type(
        "a\xFF"
        "b\tc\n\xE5\xA4");  // a stray byte, control characters, a cut-off character
    EXPECT_EQ(field->text(), "abc");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "3 byte(s)"));
}

TEST_F(UiInputFieldTest, TheCaretSitsAfterTheTextBeforeItAndBlinks) {
    focus();
    type("abcd");
    key(Key::Left);
    // The fixed estimate: 0.55 x 20 per character, and the text is left aligned.
    const engine::RectTransform* at = engine::RectTransform::of(*caret);
    EXPECT_NEAR(at->anchoredPosition().x, 3 * 11.0f, 1e-3f);

    shown->align = engine::TextAlign::Center;
    frame();
    EXPECT_NEAR(at->anchoredPosition().x, (400.0f - 44.0f) / 2.0f + 33.0f, 1e-3f);

    int shownFrames = 0;
    for (int i = 0; i < 60; ++i) {
        frame();
        shownFrames += caret->activeSelf() ? 1 : 0;
    }
    EXPECT_NEAR(shownFrames, 30, 2) << "on for half of each second";
}

}  // namespace
