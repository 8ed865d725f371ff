// A one-line text box. A click focuses it with the caret at the end; while focused it takes the
// frame's typed text at the caret (up to the character limit, which counts characters, not
// bytes), Backspace deletes the character before the caret, Left and Right move the caret by a
// character, and Return or a press anywhere else ends the editing (disabling the field ends it
// without telling onEndEdit). Typed text is checked as it comes in: bytes that are not UTF-8
// are dropped with a warning, and so are control characters. It shows its text on a Text, a
// placeholder while empty, and a blinking caret placed with the text metrics (the caret is a
// child of the text's object). Depends on Selectable, UiEvent, Text, RectTransform,
// engine/input and the text metrics.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class GameObject;
class RectTransform;
class Text;
class TextMetrics;
class UiGraphic;

class InputField : public Selectable {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    // Characters the text may hold; 0 for no limit. Applies to what comes in next.
    int characterLimit = 0;
    // The caret shows for this long, then hides for as long.
    float caretBlinkSeconds = 0.5f;

    const std::string& text() const { return text_; }
    // Cut to the limit, caret at the end; listeners hear it only if the text changed.
    void setText(std::string_view text, bool notify = true);
    void setTextWithoutNotify(std::string_view text) { setText(text, false); }

    // In characters from the start.
    int caretPosition() const;
    void setCaretPosition(int characters);

    bool isFocused() const { return focused_; }
    void activate();
    // Ends the editing; onEndEdit hears the text.
    void deactivate();

    void setTextComponent(Text* text);
    void setPlaceholder(UiGraphic* placeholder);
    void setCaret(RectTransform* caret);
    // Null for the fixed estimate.
    void setTextMetrics(const TextMetrics* metrics) { metrics_ = metrics; }
    bool caretShown() const;

    void onPointerClick(const PointerEvent& event) override;
    void onDeselect() override;

protected:
    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onInteractableChanged() override;

private:
    bool insertTyped(std::string_view typed);
    bool deleteBeforeCaret();
    void moveCaret(int characters);
    void showText();
    void placeCaret();
    void restartBlink();

    std::string text_;
    std::size_t caret_ = 0;  // byte offset, always at a character boundary
    bool focused_ = false;
    double blinkStart_ = 0.0;
    Handle<Text> textComponent_;
    Handle<UiGraphic> placeholder_;
    Handle<GameObject> caretObject_;
    const TextMetrics* metrics_ = nullptr;
};

}  // namespace engine
