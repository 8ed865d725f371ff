// One ball in the shop's grid: the ball drawn in its skin, a caption ("Selected", "Locked" or
// none), the price under a lock over the ball, a frame that marks the ball in use, and a tag
// that says "Free" or "Owned" where the caption says nothing. A tap on it asks the shop to
// select the ball; what that costs and stores is the shop's business. Any part may be missing
// from a layout that does without it. Depends on the engine's UI, BallSkin, BallSkinPainter.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "screens/ball_skin.h"
#include "screens/ball_state.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class BallItemView : public engine::Component {
public:
    static constexpr const char* kSelectedLabel = "Selected";
    static constexpr const char* kLockedLabel = "Locked";
    static constexpr const char* kFreeTag = "Free";
    static constexpr const char* kOwnedTag = "Owned";

    struct Parts {
        engine::Text* label = nullptr;
        // Sits with the lock: shown and hidden with it.
        engine::Text* price = nullptr;
        // The rectangle the ball is painted into.
        engine::GameObject* ball = nullptr;
        engine::GameObject* lockOverlay = nullptr;
        engine::GameObject* selectedFrame = nullptr;
        engine::Text* tag = nullptr;
        // Taps on it select the ball.
        engine::Button* button = nullptr;
    };

    // The item was tapped: the shop selects ball `ballId`.
    std::function<void(int ballId)> onSelect;

    void setParts(const Parts& parts);
    const Parts& parts() const { return parts_; }

    // Fills the item for ball `ballId` at `price` diamonds (0 is free, below 0 cannot be
    // bought) and paints its skin. Locked and free, a ball shows no lock.
    void setInfo(int ballId, int price, const BallSkin& skin, BallState newState);
    // The caption, the lock and the frame for `newState`; the price text stays as it is.
    void updateState(BallState newState);
    // What a tap does.
    void selectBall();

    int ballId() const { return ballId_; }
    int price() const { return price_; }
    BallState state() const { return state_; }
    const BallSkin& skin() const { return skin_; }

private:
    void showLock(bool shown);
    void showTag(const char* tag);

    Parts parts_;
    int ballId_ = 0;
    int price_ = 0;
    BallState state_ = BallState::LOCKED;
    BallSkin skin_;
};

}  // namespace tonkerel
