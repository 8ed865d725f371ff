// The button melody: every button press in the menus plays the next chord of a built-in piano
// tune, so tapping through the screens plays music. The tune is the content text
// "bg_music_data" ({"notes": [[{"note_id": 67, "length": 400}, ...], ...]}), read once at start
// into plain structs; a press only walks them. Notes sound through the game controller's
// playSound (the piano players), never through the effects player, so the sound switch does
// not silence them. Depends on GameController, the content resources and JsonUtil.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace tonkerel {

class GameController;

class ButtonMelody : public engine::Component {
public:
    static constexpr std::string_view kResource = "bg_music_data";

    struct Note {
        int noteId = 0;
        float lengthMs = 0.0f;
    };

    void setController(GameController* controller);

    // Plays the next chord through the controller; the tune loops for as long as the game runs.
    void playNextNote();
    // The chord at `position` (wrapping to the first once past the last), then moves on by one.
    // Empty when the melody has no chords.
    std::span<const Note> getNextNotes();

    // Reads the melody from text, replacing what was read; false (with one error logged) when
    // it holds no playable chord. Chords that are not arrays and notes that are not note objects
    // are skipped with a warning.
    bool loadFrom(std::string_view text);
    std::size_t chordCount() const { return chordStarts_.size(); }

    // Index of the next chord.
    int position = 0;

protected:
    void start() override;

private:
    void clearChords();
    std::span<const Note> chord(std::size_t index) const;

    // The controller may be destroyed first (a scene change); then presses play nothing.
    engine::Handle<GameController> controller_;
    // Every chord's notes one after another; chord i starts at chordStarts_[i].
    std::vector<Note> notes_;
    std::vector<std::size_t> chordStarts_;
    bool warnedNoController_ = false;
};

}  // namespace tonkerel
