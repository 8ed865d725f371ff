// A play on the real game scene for tests: a test engine, the play field laid out in code and a
// tiny level written by the test. It starts the song the way the game does, runs frames, puts
// fingers on world points (through the controller's camera, for the next frame) and keeps what
// the play told its observers.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/play_field.h"
#include "gameplay/box.h"
#include "gameplay/game_controller.h"
#include "gameplay/play_observer.h"
#include "tests/support/test_engine.h"

namespace tonkerel {
class InputFeed;
class PlayBot;
class ShippedLevels;
}  // namespace tonkerel

namespace playtest {

using tonkerel::Box;
using tonkerel::BoxKind;
using tonkerel::GameOverCause;
using tonkerel::GameState;

// Everything the play reported, in order.
class PlayLog : public tonkerel::PlayObserver {
public:
    struct Spawn {
        int index;
        int lane;
        BoxKind kind;
        float y;
    };
    struct Note {
        int noteId;
        int track;
        float volume;
        float pitch;
        float lengthMs;
        float delay;
    };
    struct Pass {
        bool bonus;
        int round;
    };

    void onStateChanged(GameState, GameState to) override { states.push_back(to); }
    void onMessage(std::string_view text) override { messages.emplace_back(text); }
    void onPassStarted(bool bonus, int round) override { passes.push_back({bonus, round}); }
    void onStars(int count) override { stars.push_back(count); }
    void onSpeed(float speed) override { speeds.push_back(speed); }
    void onSpawn(int index, int lane, BoxKind kind, float y) override {
        spawns.push_back({index, lane, kind, y});
    }
    void onTap(int index) override { taps.push_back(index); }
    void onNote(int noteId, int track, float volume, float pitch, float lengthMs,
                float delay) override {
        notes.push_back({noteId, track, volume, pitch, lengthMs, delay});
    }
    void onScore(int score) override { scores.push_back(score); }
    void onGameOver(GameOverCause cause) override { gameOvers.push_back(cause); }

    // The texts that open a pass: "Round n", "Bonus Time", "Endless".
    std::vector<std::string> headlines() const;

    std::vector<GameState> states;
    std::vector<std::string> messages;
    std::vector<Pass> passes;
    std::vector<int> stars;
    std::vector<float> speeds;
    std::vector<Spawn> spawns;
    std::vector<int> taps;
    std::vector<Note> notes;
    std::vector<int> scores;
    std::vector<GameOverCause> gameOvers;
};

// Level text. A note at `subSizeY` above its box's bottom; a cell of `num` with its height.
nlohmann::json note(int noteId, float subSizeY = 0.0f, float length = 240.0f);
nlohmann::json cell(int num, float sizeY, std::vector<nlohmann::json> notes,
                    std::vector<nlohmann::json> extraNotes = {});
nlohmann::json shortCell(int noteId = 60);
// One segment of these rows; num_note as given.
std::string levelText(int numNote, const std::vector<std::vector<nlohmann::json>>& rows);
// `count` rows of one short box each, num_note = count.
std::string shortRows(int count);

class PlayFixture {
public:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int kSongFrames = 60 * 120;

    explicit PlayFixture(std::uint64_t seed = 1);
    ~PlayFixture();
    PlayFixture(const PlayFixture&) = delete;
    PlayFixture& operator=(const PlayFixture&) = delete;

    // Ships the level as "test", lays out the field, runs the warm-up frame and loads the song
    // as the menu does (initGame); the play itself starts with pressStart.
    void load(const std::string& level);
    // What the start control does.
    void pressStart() { controller->pressStart(); }
    void play(const std::string& level) {
        load(level);
        pressStart();
    }
    // Every box plays itself at the bottom line while this fixture lives.
    void autoplay();
    // The game's own bot taps every box except those numbered in `miss` (over the whole play).
    void useBot(std::set<int> miss = {});

    void frame();
    void frames(int count);
    void seconds(double span);
    // Frames until `done` holds (checked before each frame); false when it never did.
    bool runUntil(const std::function<bool()>& done, int maxFrames = kSongFrames);
    bool runUntilMoving() {
        return runUntil([this] { return controller->moving; });
    }

    // Fingers at world points, seen by the next frame.
    void press(int finger, engine::Vec3 world);
    void move(int finger, engine::Vec3 world);
    void release(int finger, engine::Vec3 world);
    // Down in one frame, up in the next.
    void tap(int finger, engine::Vec3 world);
    engine::Vec2 toScreen(engine::Vec3 world) const;

    // A world point `relY` above the box's bottom, on its centre line.
    engine::Vec3 on(const Box& box, float relY) const;
    // The same height in another lane.
    engine::Vec3 inLane(int lane, const Box& box, float relY) const;
    float laneX(int lane) const { return tonkerel::PlayField::kLaneXs[lane]; }
    // The lane of a box from its x.
    int laneOf(const Box& box) const;
    float boardY() const;
    float bottomY() const;
    // Frames until the box's bottom is no more than `above` over the bottom line.
    bool runUntilNearBottom(const Box& box, float above);
    // A one-box level played until the board moves and its box is `above` the bottom line;
    // nullptr when a step does not come.
    Box* loneBoxNearBottom(const nlohmann::json& cell, float above);
    // The live box of this pass with this spawn number, or null.
    Box* box(int index) const;
    std::vector<Box*> activeBoxes() const;

    // Declared before the engine, so they outlive the scene that points at them.
    PlayLog log;

private:
    std::unique_ptr<tonkerel::ShippedLevels> levels_;
    std::unique_ptr<tonkerel::InputFeed> feed_;
    bool autoplay_ = false;

public:
    testsupport::TestEngine test;
    tonkerel::PlayField field;
    tonkerel::GameController* controller = nullptr;
};

}  // namespace playtest
