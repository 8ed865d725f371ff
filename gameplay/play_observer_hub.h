// Passes every play event on to each listener that signed up (report, bot, tests).
#pragma once

#include <algorithm>
#include <vector>

#include "gameplay/play_observer.h"

namespace tonkerel {

class PlayObserverHub : public PlayObserver {
public:
    void add(PlayObserver* observer) {
        if (observer && std::find(list_.begin(), list_.end(), observer) == list_.end()) list_.push_back(observer);
    }
    void remove(PlayObserver* observer) { std::erase(list_, observer); }

    void onStateChanged(GameState from, GameState to) override {
        for (PlayObserver* o : list_) o->onStateChanged(from, to);
    }
    void onMessage(std::string_view text) override {
        for (PlayObserver* o : list_) o->onMessage(text);
    }
    void onPassStarted(bool bonus, int round) override {
        for (PlayObserver* o : list_) o->onPassStarted(bonus, round);
    }
    void onStars(int stars) override {
        for (PlayObserver* o : list_) o->onStars(stars);
    }
    void onSpeed(float speed) override {
        for (PlayObserver* o : list_) o->onSpeed(speed);
    }
    void onSpawn(int index, int lane, BoxKind kind, float y) override {
        for (PlayObserver* o : list_) o->onSpawn(index, lane, kind, y);
    }
    void onTap(int index) override {
        for (PlayObserver* o : list_) o->onTap(index);
    }
    void onNote(int noteId, int track, float volume, float pitch, float lengthMs, float delay) override {
        for (PlayObserver* o : list_) o->onNote(noteId, track, volume, pitch, lengthMs, delay);
    }
    void onScore(int score) override {
        for (PlayObserver* o : list_) o->onScore(score);
    }
    void onGameOver(GameOverCause cause) override {
        for (PlayObserver* o : list_) o->onGameOver(cause);
    }
    void onRevival(int count) override {
        for (PlayObserver* o : list_) o->onRevival(count);
    }
    void onLevelRefused(std::string_view songId, std::string_view reason) override {
        for (PlayObserver* o : list_) o->onLevelRefused(songId, reason);
    }
    void onPracticeMiss(int index, int section, bool wrongTap) override {
        for (PlayObserver* o : list_) o->onPracticeMiss(index, section, wrongTap);
    }
    void onPracticeEnded(int missed) override {
        for (PlayObserver* o : list_) o->onPracticeEnded(missed);
    }

private:
    std::vector<PlayObserver*> list_;
};

}  // namespace tonkerel
