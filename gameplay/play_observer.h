// Hears what happens in a play, as it happens: the headless report, replays and tests listen
// here. Every call carries plain values, so listening costs the play nothing.
#pragma once

#include <string_view>

#include "gameplay/game_state.h"

namespace tonkerel {

enum class BoxKind { Short, Long, MultiShort, Bonus };
enum class GameOverCause { WrongTap, MissedBox };

const char* boxKindName(BoxKind kind);
const char* gameOverCauseName(GameOverCause cause);

class PlayObserver {
public:
    virtual ~PlayObserver() = default;
    virtual void onStateChanged(GameState /*from*/, GameState /*to*/) {}
    // Each text the countdown shows: "Round 1", "Bonus Time", "Endless", "3", "2", "1", "Start".
    virtual void onMessage(std::string_view /*text*/) {}
    virtual void onPassStarted(bool /*bonus*/, int /*round*/) {}
    virtual void onStars(int /*stars*/) {}
    virtual void onSpeed(float /*speed*/) {}
    virtual void onSpawn(int /*index*/, int /*lane*/, BoxKind /*kind*/, float /*y*/) {}
    virtual void onTap(int /*index*/) {}
    virtual void onNote(int /*noteId*/, int /*track*/, float /*volume*/, float /*pitch*/,
                        float /*lengthMs*/, float /*delay*/) {}
    virtual void onScore(int /*score*/) {}
    virtual void onGameOver(GameOverCause /*cause*/) {}
    // A granted revival; `count` is the play's revivals so far.
    virtual void onRevival(int /*count*/) {}
    // The song's level is outside what the game can play, so no play starts; `reason` is the
    // first thing wrong with it.
    virtual void onLevelRefused(std::string_view /*songId*/, std::string_view /*reason*/) {}
    // Practice: a box missed (or a wrong tap beside it) in a section, and the end of the
    // practised part with the misses counted.
    virtual void onPracticeMiss(int /*index*/, int /*section*/, bool /*wrongTap*/) {}
    virtual void onPracticeEnded(int /*missed*/) {}
};

}  // namespace tonkerel
