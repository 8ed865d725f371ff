// One falling tile. It holds the notes that sound when it is tapped or held, knows whether it
// was touched and scored, shows a long box's hold progress, and tells the controller when it
// enters the screen, reaches the bottom line untouched and leaves the screen. Boxes live in
// the controller's pools for the whole scene; one more box shows the spot of a failed tap.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/animator.h"
#include "gameplay/note_chord.h"
#include "gameplay/note_info.h"
#include "gameplay/play_observer.h"

namespace tonkerel {

class GameController;
class ObjectPool;

class Box : public engine::Component {
public:
    static constexpr float kShortWidth = 1.54f;
    static constexpr float kLongCatchHeight = 5.4f;
    static constexpr float kHoldFinishMargin = 0.7f;
    static constexpr float kHeadMargin = 0.8f;

    // The parts of a box that show it; the play field's layout makes them.
    struct Parts {
        engine::Animator* animator = nullptr;
        engine::GameObject* body = nullptr;
        engine::GameObject* longBody = nullptr;
        engine::GameObject* holdBar = nullptr;
        engine::GameObject* holdHead = nullptr;
        engine::GameObject* dotContainer = nullptr;
        engine::GameObject* dotAnchor = nullptr;
        engine::GameObject* coin = nullptr;
        // Makes one note dot under the dot container.
        engine::GameObject* (*makeDot)(engine::GameObject& container) = nullptr;
    };

    void setParts(const Parts& parts) { parts_ = parts; }
    // Makes note dots ahead of need (hidden), so a long box laid out in play makes none.
    void prewarmDots(int count);
    const Parts& parts() const { return parts_; }
    void setInfo(GameController* controller, ObjectPool* pool);

    void initBox(int index, int num, float cellSpeed, float length, std::vector<NoteInfo>* notes,
                 std::vector<NoteInfo>* extraNotes, const engine::Vec3& position);
    void setScaleBox(float height, int num);

    bool touchedBox(float relY, float boardY);
    void longTouchedBox(float relY);
    void touchEnd();
    int calculateScore() const;
    void calculateDelay();
    // The notes now due, each marked played so it sounds once per life of its row.
    void getListNotes(float relY, NoteChord& out);
    void getListNotesTrack2(float relY, NoteChord& out);
    void endMoving();
    void reset();
    void showBoxSelectedFail(GameController* controller, const engine::Vec3& scale,
                             const engine::Vec3& position);

    bool isBonus() const;
    bool isLong() const;
    BoxKind kind() const;
    float getTopAnchor() const;
    float getTopAnchorLocal() const;
    std::string getLog() const;

    // Where the hold has reached (long boxes), for drawing and tests.
    float holdBarHeight() const { return barHeight_; }
    float holdHeadY() const { return headY_; }
    const std::vector<engine::GameObject*>& dots() const { return dots_; }

    int index = 0;
    int num = 0;
    // The practice section its row came from, and whether a practice play saw it missed.
    int section = 0;
    bool missed = false;
    std::vector<NoteInfo>* notes = nullptr;
    std::vector<NoteInfo>* extraNotes = nullptr;
    float cellSpeed = 0.0f;
    float height = 0.0f;
    bool touched = false;
    bool holding = false;
    bool scored = false;
    bool autoSound = false;
    bool delayDone = false;
    float noteDelay = 0.0f;
    float tapOffset = 0.0f;
    float tapBoxY = 0.0f;
    float tapBoardY = 0.0f;
    float heldMax = 0.0f;
    bool enteredTop = false;
    bool reachedBottom = false;
    bool leftBottom = false;
    int lastDotTouched = -1;
    engine::GameObject* scoreLabel = nullptr;
    // The body's opacity: a finished long box fades to 0.3.
    float bodyAlpha = 1.0f;
    GameController* controller = nullptr;
    ObjectPool* pool = nullptr;

protected:
    void update() override;

private:
    void clearLife();
    void layOutDots();
    void finishHold();
    void setHoldBar(float barHeight);
    void soundDueNotes();
    void flyCoin();
    void checkLines();
    engine::Routine failDisplay(GameController* controller);

    Parts parts_;
    std::vector<engine::GameObject*> dots_;
    bool initPending_ = false;
    float barHeight_ = 0.0f;
    float headY_ = 0.0f;
    NoteChord scratch_;
};

}  // namespace tonkerel
