#include "engine/ui/input_field.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/text_metrics.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t previousBoundary(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    do {
        --at;
    } while (at > 0 && isContinuation(text[at]));
    return at;
}

std::size_t nextBoundary(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    do {
        ++at;
    } while (at < text.size() && isContinuation(text[at]));
    return at;
}

int characterCount(std::string_view text) {
    int count = 0;
    for (char byte : text)
        count += isContinuation(byte) ? 0 : 1;
    return count;
}

bool isControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

// Walks well-formed characters that a one-line field keeps, calling keep(bytes) for each;
// returns how many bytes were not UTF-8.
template <class Keep>
int forEachKeptCharacter(std::string_view text, const Keep& keep) {
    int malformed = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        const char32_t code = decodeUtf8(text, position);
        // Only a real U+FFFD spans three bytes; the decoder's stand-in for a bad byte spans one.
        if (code == kReplacement && position - start == 1) {
            ++malformed;
            continue;
        }
        if (isControl(code)) continue;
        if (!keep(text.substr(start, position - start))) break;
    }
    return malformed;
}

void warnMalformed(int bytes) {
    if (bytes == 0) return;
    Log::warning("Input field: dropped " + std::to_string(bytes) +
                 " byte(s) of text that are not UTF-8");
}

}  // namespace

void InputField::awake() {
    Selectable::awake();
    text_.reserve(64);
    showText();
}

void InputField::setText(std::string_view text, bool notify) {
    std::string next;
    next.reserve(text.size());
    int count = 0;
    warnMalformed(forEachKeptCharacter(text, [&](std::string_view character) {
        if (characterLimit > 0 && count >= characterLimit) return false;
        next.append(character);
        ++count;
        return true;
    }));
    const bool changed = next != text_;
    text_.assign(next);
    caret_ = text_.size();
    showText();
    restartBlink();
    if (changed && notify) onValueChanged.invoke(text_);
}

int InputField::caretPosition() const {
    return characterCount(std::string_view(text_).substr(0, caret_));
}

void InputField::setCaretPosition(int characters) {
    caret_ = 0;
    moveCaret(characters);
}

void InputField::activate() {
    if (focused_ || !interactable() || !isActiveAndEnabled()) return;
    focused_ = true;
    caret_ = text_.size();
    restartBlink();
    if (EventSystem* events = EventSystem::current(); events && events->selected() != this) {
        events->setSelected(this);
    }
}

void InputField::deactivate() {
    if (!focused_) return;
    focused_ = false;
    placeCaret();
    onEndEdit.invoke(text_);
}

void InputField::setTextComponent(Text* text) {
    textComponent_ = text;
    showText();
}

void InputField::setPlaceholder(UiGraphic* placeholder) {
    placeholder_ = placeholder;
    showText();
}

void InputField::setCaret(RectTransform* caret) {
    caretObject_ = caret ? &caret->gameObject() : nullptr;
    placeCaret();
}

bool InputField::caretShown() const {
    if (!focused_) return false;
    const double period = 2.0 * static_cast<double>(caretBlinkSeconds);
    if (period <= 0.0) return true;
    const double since = engine().time().realtimeSinceStartup() - blinkStart_;
    return std::fmod(since, period) < 0.5 * period;
}

void InputField::onPointerClick(const PointerEvent& /*event*/) {
    activate();
}

void InputField::onDeselect() {
    deactivate();
}

// The screen is going away: editing stops without telling anyone, as listeners may be gone.
void InputField::onDisable() {
    focused_ = false;
    placeCaret();
    Selectable::onDisable();
}

void InputField::onInteractableChanged() {
    if (!interactable()) deactivate();
}

void InputField::update() {
    if (!focused_) return;
    const Input& input = engine().input();
    bool changed = false;
    if (!input.typedText().empty()) changed |= insertTyped(input.typedText());
    for (int i = input.getKeyPresses(Key::Backspace); i > 0; --i) changed |= deleteBeforeCaret();
    for (int i = input.getKeyPresses(Key::Left); i > 0; --i) moveCaret(-1);
    for (int i = input.getKeyPresses(Key::Right); i > 0; --i) moveCaret(1);
    if (changed) {
        showText();
        onValueChanged.invoke(text_);
    }
    if (input.getKeyDown(Key::Return)) deactivate();
}

void InputField::lateUpdate() {
    placeCaret();
}

bool InputField::insertTyped(std::string_view typed) {
    int count = characterCount(text_);
    bool inserted = false;
    warnMalformed(forEachKeptCharacter(typed, [&](std::string_view character) {
        if (characterLimit > 0 && count >= characterLimit) return false;
        text_.insert(caret_, character);
        caret_ += character.size();
        ++count;
        inserted = true;
        return true;
    }));
    if (inserted) restartBlink();
    return inserted;
}

bool InputField::deleteBeforeCaret() {
    if (caret_ == 0) return false;
    const std::size_t from = previousBoundary(text_, caret_);
    text_.erase(from, caret_ - from);
    caret_ = from;
    restartBlink();
    return true;
}

void InputField::moveCaret(int characters) {
    for (; characters > 0 && caret_ < text_.size(); --characters) {
        caret_ = nextBoundary(text_, caret_);
    }
    for (; characters < 0 && caret_ > 0; ++characters)
        caret_ = previousBoundary(text_, caret_);
    restartBlink();
}

void InputField::showText() {
    if (textComponent_) textComponent_->setText(text_);
    if (placeholder_) placeholder_->setEnabled(text_.empty());
}

void InputField::restartBlink() {
    blinkStart_ = engine().time().realtimeSinceStartup();
}

void InputField::placeCaret() {
    if (!caretObject_) return;
    caretObject_->setActive(caretShown());
    RectTransform* caret = RectTransform::of(*caretObject_);
    Text* label = textComponent_.get();
    if (!caret || !label) return;
    static const ApproxTextMetrics approx;
    const TextMetrics& metrics = metrics_ ? *metrics_ : approx;
    const std::string_view all = text_;
    const float width = metrics.measure(all, label->fontSize, 0.0f).x;
    const float before = metrics.measure(all.substr(0, caret_), label->fontSize, 0.0f).x;
    const RectTransform* box = label->rectTransform();
    const float boxWidth = box ? box->size().x : 0.0f;
    const float start = label->align == TextAlign::Left    ? 0.0f
                        : label->align == TextAlign::Right ? boxWidth - width
                                                           : 0.5f * (boxWidth - width);
    caret->setAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    caret->setAnchoredPosition({start + before, caret->anchoredPosition().y});
}

}  // namespace engine
