/*
 * Keeps one shop item's widgets in step with its ball's id, price, skin and state. Filling the
 * item stores the data, paints the ball and settles the price text, then mostly hands over to the
 * state switch that sets caption, lock, frame and tag. Taps travel the other way, from the button
 * through the callback to the owner, and change nothing here until the owner sends a new state.
 */
#include "screens/ball_item_view.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "screens/ball_skin_painter.h"

namespace tonkerel {
namespace {

void setText(engine::Text* text, const char* value) {
    if (text) text->setText(value);
}

void show(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace

void BallItemView::setParts(const Parts& parts) {
    parts_ = parts;
    if (!parts_.button) return;
    // The listener holds a handle, not a bare pointer, so a tap that arrives after this item is
    // destroyed does nothing.
    engine::Handle<BallItemView> self(this);
    parts_.button->onClick.addListener([self] {
        if (self) self->selectBall();
    });
}

void BallItemView::setInfo(int ballId, int price, const BallSkin& skin, BallState newState) {
    ballId_ = ballId;
    price_ = price;
    skin_ = skin;
    if (parts_.ball) BallSkinPainter::paintUi(*parts_.ball, skin);
    // The price text is left alone here, since it shows only together with the lock, which these
    // states hide.
    if (newState != BallState::LOCKED) {
        updateState(newState);
        return;
    }
    // A free ball keeps the state LOCKED but must not look locked. The general switch would put up
    // the lock and its caption, so this case sets the widgets itself.
    if (price == 0) {
        state_ = BallState::LOCKED;
        show(parts_.selectedFrame, false);
        setText(parts_.label, "");
        showLock(false);
        showTag(kFreeTag);
        return;
    }
    // A price below zero is a mistake in the shop's content: the ball shows no price and the
    // shop refuses to sell it.
    if (parts_.price) parts_.price->setText(price > 0 ? std::to_string(price) : "");
    updateState(BallState::LOCKED);
}

void BallItemView::updateState(BallState newState) {
    state_ = newState;
    show(parts_.selectedFrame, newState == BallState::SELECTED);
    switch (newState) {
        case BallState::SELECTED:
            setText(parts_.label, kSelectedLabel);
            showLock(false);
            showTag("");
            break;
        case BallState::UNSELECTED:
            setText(parts_.label, "");
            showLock(false);
            showTag(kOwnedTag);
            break;
        case BallState::LOCKED:
            setText(parts_.label, kLockedLabel);
            showLock(true);
            showTag("");
            break;
    }
}

void BallItemView::selectBall() {
    if (onSelect) onSelect(ballId_);
}

void BallItemView::showLock(bool shown) {
    show(parts_.lockOverlay, shown);
}

void BallItemView::showTag(const char* tag) {
    setText(parts_.tag, tag);
}

}  // namespace tonkerel
