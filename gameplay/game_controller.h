// The play: owns the session state, the level sequencer, the board carrying the falling boxes,
// the pools, the speed and the counters; decides rounds, bonus passes, the endless phase and
// the countdowns between them. Touches are resolved by its TouchResolver and notes sound
// through its NotePlayer; failing and game over are its own. The scene's parts are handed in
// by the play field's layout (PlayFieldParts).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "gameplay/count_down_text.h"
#include "gameplay/game_state.h"
#include "gameplay/level_sequencer.h"
#include "gameplay/note_chord.h"
#include "gameplay/note_player.h"
#include "gameplay/object_pool.h"
#include "gameplay/play_observer_hub.h"
#include "gameplay/touch_resolver.h"

namespace tonkerel {

class Box;
class GameMenuLink;
class SongFileLookup;

// Makes one object of a kind under a parent (the scene's templates).
using ObjectFactory = engine::GameObject* (*)(engine::GameObject& parent, void* context);

struct PlayFieldParts {
    engine::GameObject* board = nullptr;
    std::array<engine::GameObject*, 4> lanes{};
    engine::GameObject* bottomLine = nullptr;
    engine::GameObject* topLine = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* startButton = nullptr;
    std::array<engine::GameObject*, 3> starBadges{};
    std::array<engine::GameObject*, 3> starMarks{};
    CountDownText* countdownText = nullptr;
    engine::Text* messageText = nullptr;
    // One background per star level; the shown one is active.
    std::vector<engine::GameObject*> backgrounds;
    Box* failBox = nullptr;
    // Templates, each with the context it needs to build.
    ObjectFactory makeShortBox = nullptr;
    ObjectFactory makeLongBox = nullptr;
    ObjectFactory makeBonusBox = nullptr;
    ObjectFactory makeScoreLabel = nullptr;
    ObjectFactory makeTouchEffect = nullptr;
    ObjectFactory makeSoundPlayer = nullptr;
    void* factoryContext = nullptr;
    // Where "+N" labels live (the score layer).
    engine::GameObject* scoreLayer = nullptr;
};

// How a play counts. A practice play never ends on a miss and reports nothing; a watched
// replay plays back a kept play and reports nothing either.
enum class PlayMode { Normal, Practice, Watch };

// What a practice play asks for and what it found: misses and wrong taps per section. A
// level's sections are its segments; a level of one segment is cut into sections of
// kSectionRows rows (the last one taking a short rest).
struct PracticeRun {
    static constexpr float kSpeedFactors[3] = {0.5f, 0.75f, 1.0f};
    static constexpr int kSectionRows = 16;
    float speedFactor = 1.0f;
    int firstSection = 0;
    // The first row of each section, counted over the whole level.
    std::vector<int> sectionStarts;
    std::vector<int> missed;
    std::vector<int> wrongTaps;
    bool finished = false;
    int totalMissed() const;
    int sectionOf(int row) const;
    static std::vector<int> sectionsOf(const LevelData& level);
};

class GameController : public engine::Component {
public:
    static constexpr int lowestNote = 21;
    static constexpr int highestNote = 108;
    static constexpr int bonusNum = 999;

    // Objects made before a play, so the pools never grow while it runs (a busy song has up to
    // 11 short, 9 long and 15 bonus boxes live at once). A held finger makes a touch effect
    // every frame, each living a second: room for two held and a tap every frame.
    static constexpr int kPrewarmedShortBoxes = 24;
    static constexpr int kPrewarmedLongBoxes = 16;
    static constexpr int kPrewarmedBonusBoxes = 24;
    static constexpr int kPrewarmedLabels = 12;
    static constexpr int kPrewarmedTouchEffects = 192;

    static GameController* instance() { return instance_; }

    void setParts(const PlayFieldParts& parts) { parts_ = parts; }
    const PlayFieldParts& parts() const { return parts_; }
    void setMenuLink(GameMenuLink* link) { menu_ = link; }
    void setSongs(const SongFileLookup* songs) { songs_ = songs; }
    void addObserver(PlayObserver* observer) { observers_.add(observer); }
    void removeObserver(PlayObserver* observer) { observers_.remove(observer); }

    // Session. A level outside what the game can play (LevelLimits) is refused: the error is
    // logged and toasted, observers hear of it, no start control shows and no play starts;
    // false then.
    static constexpr const char* kRefusedToast = "This song cannot be played";
    bool initGame(const std::string& songId);
    void loadOldGame() {}
    void replay();
    void startGame(int kind);
    void startNextRound();
    void startBonusTime();
    void countBoxInScreen();
    void countBoxPass();
    // The pause panel's pause: a play under way (counting down or moving) stops where it stands:
    // the board, the clock and the tweens (the time scale goes to 0) and every ringing note.
    // False when there is no play under way to pause.
    bool pauseGame();
    void resumeGame();
    // Out of a pause: the 3-2-1 count of the resume kind, or the start control when the play
    // had not started.
    void resumeFromPause();
    bool isPaused() const { return state == GameState::PAUSE; }
    // The next initGame plays in this mode; a practice from its segment at its speed factor.
    // A watched replay repeats the kept play's draws from the state they started at.
    void setNextPlay(PlayMode mode, const PracticeRun& practice = {},
                     std::optional<engine::Random::State> draws = std::nullopt);
    // Where the random draws stood as this play's level was loaded.
    const engine::Random::State& playDraws() const { return playDraws_; }
    PlayMode mode() const { return mode_; }
    // Levels loaded so far: tells one play from the next.
    int plays() const { return plays_; }
    const PracticeRun& practice() const { return practice_; }
    // What the start control does: a first start counts in "Round 1"; after a revival the play
    // goes on after a plain count.
    void pressStart();
    bool isPlaying() const { return state == GameState::PLAYING; }
    bool isPreparing() const { return state == GameState::PREPARING; }
    bool changeGameSpeed(float scale);
    float GetTrueSpeed() const;
    void resetSpeed();
    void updateScore(int newScore);
    void playAddScoreText(Box& box, int points);
    void releaseScoreLabel(engine::GameObject* label);
    engine::Vec3 scoreTextPosition() const;

    bool isTriggerEnterTop(const Box& box) const;
    bool isTriggerEnterBottom1(const Box& box) const;
    bool isTriggerExitBottom1(const Box& box) const;

    // Touch and notes.
    void tapBox(Box& box, float relY);
    void playListSound(const NoteChord& chord, Box& box, bool secondTrack);
    void playSound(int noteId, float lengthMs);
    void playNote(int noteId, float lengthMs, bool secondTrack);
    void calculateDelay(Box& box);

    // Failing and game over.
    void showPreGameOver(const engine::Vec3& point);
    void showPreGameOverByNoteOver(Box& box, bool isLong);
    void gameOver();
    void revival();

    // Star level for a count of passed boxes: 0 to 3.
    int starLevel(int passed) const;
    const LevelData* levelData() const { return sequencer ? &sequencer->levelData : nullptr; }
    const std::string& songId() const { return songId_; }
    NotePlayer& notePlayer() { return notes_; }
    TouchResolver& touchResolver() { return touch_; }
    PlayObserver& observers() { return observers_; }

    ObjectPool shortBoxPool;
    ObjectPool longBoxPool;
    ObjectPool bonusBoxPool;
    ObjectPool scoreTextPool;
    ObjectPool touchEffectPool;

    GameState state = GameState::PREPARING;
    std::unique_ptr<LevelSequencer> sequencer;
    int round = 1;
    float speed = 0.0f;
    float timeScale = 1.0f;
    float elapsed = 0.0f;
    bool bonusPhase = false;
    bool started = false;
    int score = 0;
    int stars = 0;
    int boxesPassedTotal = 0;
    int boxesPassed = 0;
    int boxesSpawned = 0;
    int boxesInScreen = 0;
    float spawnTimer = 0.0f;
    int laneFirst = -1;
    int laneSecond = -1;
    int prevLaneFirst = -1;
    int prevLaneSecond = -1;
    Box* lastRowBox = nullptr;
    float lastRowHeight = 0.0f;
    bool moving = false;
    float tapFloor = -1000.0f;
    engine::GameObject* board = nullptr;
    engine::GameObject* topLine = nullptr;
    engine::GameObject* bottomLine = nullptr;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

private:
    void setState(GameState next);
    // The practice's share of the level's speed (1 outside practice).
    float speedFactor() const { return mode_ == PlayMode::Practice ? practice_.speedFactor : 1.0f; }
    void freeze(bool frozen);
    void silenceNotes();
    void countPracticeMiss(const Box& box, bool wrongTap);
    void endPractice();
    void refuseLevel(const std::vector<std::string>& problems);
    void prewarmPools();
    void prewarmLongBoxDots();
    // Fills the pool up to `count` objects; how many it made.
    int prewarm(ObjectPool& pool, ObjectFactory factory, engine::GameObject& parent, int count);
    void runSpawner();
    void spawnBox(LevelCell& cell, int i);
    int pickLane(int i);
    Box* takeBox(int cellNum, float sizeY);
    void resetBoard(bool destroy);
    void showStars(int count, bool badge);
    void showBackground(int level);
    void setSpeed(float value);
    void showMessage(std::string_view text);
    engine::Routine countdown(int kind);
    void endCountdown();
    void stopCountdown();
    void failAt(const engine::Vec3& scale, const engine::Vec3& position);

    static GameController* instance_;

    PlayFieldParts parts_;
    GameMenuLink* menu_ = nullptr;
    const SongFileLookup* songs_ = nullptr;
    PlayObserverHub observers_;
    NotePlayer notes_{*this};
    TouchResolver touch_{*this};
    std::string songId_;
    std::string messageScratch_;
    engine::RoutineHandle countdownRoutine_;
    bool revived_ = false;
    bool frozen_ = false;
    int plays_ = 0;
    PlayMode mode_ = PlayMode::Normal;
    PlayMode nextMode_ = PlayMode::Normal;
    PracticeRun practice_;
    PracticeRun nextPractice_;
    std::optional<engine::Random::State> nextDraws_;
    engine::Random::State playDraws_{};
    GameOverCause cause_ = GameOverCause::MissedBox;
    std::vector<Box*> revivalScratch_;
};

}  // namespace tonkerel
