// A player for headless runs: it taps every box through the real touch path shortly before
// the box reaches the bottom line, holds long boxes until they are full, never taps beside a
// box, and presses the start control whenever it is shown. Boxes named in `miss` (counted over
// the whole play, from 1) are left alone once each: after a revival the bot plays them. At the
// revival offer it takes the ad, declines, or lets the offer run out, as it is told.
#pragma once

#include <set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "app/headless_options.h"
#include "gameplay/play_observer.h"

namespace tonkerel {

class Box;
class GameController;
class InputFeed;

class PlayBot : public engine::Component, public PlayObserver {
public:
    // How long the bot looks at the revival offer before it answers.
    static constexpr float kReviveThinkSeconds = 1.0f;

    // How far above the bottom line a box is when the bot taps it.
    static constexpr float kTapMargin = 1.2f;
    // Where on the box the finger lands, above its bottom edge.
    static constexpr float kFingerHeight = 0.35f;

    void setup(GameController* controller, InputFeed* feed, bool tapBoxes, std::set<int> miss);
    void setReviveChoice(ReviveChoice choice) { reviveChoice_ = choice; }
    // On the main menu, after a moment, plays song `number` of the list (0: never).
    void setPick(int number) { pick_ = number; }
    // Long enough to see what the menu opens with after a login (the cross-promotion card
    // comes a second after it).
    static constexpr float kMenuThinkSeconds = 1.5f;

    void onPassStarted(bool bonus, int round) override;
    void onSpawn(int index, int lane, BoxKind kind, float y) override;
    void onGameOver(GameOverCause cause) override;

protected:
    void lateUpdate() override;

private:
    struct Finger {
        int id = 0;
        Box* box = nullptr;
        int boxIndex = 0;
        int pass = 0;
        bool holdsLong = false;
        int framesDown = 0;
        float x = 0.0f;
        float y = 0.0f;
        float worldY = 0.0f;
    };

    void pressStartWhenShown();
    void answerRevivalOffer();
    void pickFromMenu();
    void releaseFinished();
    void tapDueBoxes();
    bool isTargeted(const Box& box) const;
    void tap(Box& box);

    GameController* controller_ = nullptr;
    InputFeed* feed_ = nullptr;
    bool tapBoxes_ = true;
    std::set<int> miss_;
    std::vector<Finger> fingers_;
    int spawned_ = 0;
    int passBase_ = 0;
    int pass_ = 0;
    int nextFinger_ = 0;
    ReviveChoice reviveChoice_ = ReviveChoice::Yes;
    engine::Handle<engine::GameObject> offer_;
    float offerSeen_ = 0.0f;
    bool answered_ = false;
    int pick_ = 0;
    float onMenu_ = 0.0f;
};

}  // namespace tonkerel
