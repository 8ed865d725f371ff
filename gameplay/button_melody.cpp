#include "gameplay/button_melody.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "framework/json_util.h"
#include "gameplay/game_controller.h"

namespace tonkerel {
namespace {

// Keys the note player can sound at all (0-127; outside 21-108 it pitch-shifts the fallback).
constexpr int kLowestKey = 0;
constexpr int kHighestKey = 127;

// A note object with an integer key and a finite, non-negative length; anything else is skipped
// here, where the text enters, so a press never meets a bad value.
bool readNote(const nlohmann::json& node, ButtonMelody::Note& out) {
    if (!node.is_object()) return false;
    const auto id = node.find("note_id");
    const auto length = node.find("length");
    if (id == node.end() || length == node.end()) return false;
    if (!id->is_number_integer() || !length->is_number()) return false;
    const auto key = id->get<std::int64_t>();
    const double ms = length->get<double>();
    if (key < kLowestKey || key > kHighestKey || !std::isfinite(ms) || ms < 0.0 ||
        ms > std::numeric_limits<float>::max()) {
        return false;
    }
    out = {static_cast<int>(key), static_cast<float>(ms)};
    return true;
}

void logLoadFailure(std::string_view why) {
    engine::Log::error("Button melody '" + std::string(ButtonMelody::kResource) + "' " +
                       std::string(why) + "; button presses play nothing");
}

}  // namespace

void ButtonMelody::start() {
    position = 0;
    const std::optional<std::string> text = engine().resources().loadText(kResource);
    if (!text) {
        clearChords();
        logLoadFailure("is missing from the content");
        return;
    }
    loadFrom(*text);
    // The piano reads these keys now, so a press never waits for a file.
    if (GameController* controller = controller_.get()) {
        std::vector<int> keys;
        for (const Note& note : notes_)
            keys.push_back(note.noteId);
        controller->notePlayer().preloadKeys(keys);
    }
}

void ButtonMelody::clearChords() {
    notes_.clear();
    chordStarts_.clear();
}

bool ButtonMelody::loadFrom(std::string_view text) {
    clearChords();
    nlohmann::json root;
    std::string error;
    if (!JsonUtil::TryParse(text, root, &error)) {
        logLoadFailure("is not JSON (" + error + ")");
        return false;
    }
    const auto chords = root.is_object() ? root.find("notes") : root.end();
    if (!root.is_object() || chords == root.end() || !chords->is_array()) {
        logLoadFailure("has no \"notes\" array of chords");
        return false;
    }
    int skippedChords = 0;
    int skippedNotes = 0;
    for (const nlohmann::json& chordNode : *chords) {
        if (!chordNode.is_array()) {
            ++skippedChords;
            continue;
        }
        chordStarts_.push_back(notes_.size());
        Note note;
        for (const nlohmann::json& noteNode : chordNode) {
            if (readNote(noteNode, note)) {
                notes_.push_back(note);
            } else {
                ++skippedNotes;
            }
        }
    }
    if (skippedChords > 0 || skippedNotes > 0) {
        engine::Log::warning("Button melody: skipped " + std::to_string(skippedChords) +
                             " chords that are not arrays and " + std::to_string(skippedNotes) +
                             " notes without an integer note_id (0-127) and a length");
    }
    if (chordStarts_.empty()) {
        logLoadFailure("has no chords");
        return false;
    }
    return true;
}

std::span<const ButtonMelody::Note> ButtonMelody::chord(std::size_t index) const {
    const std::size_t begin = chordStarts_[index];
    const std::size_t end =
        index + 1 < chordStarts_.size() ? chordStarts_[index + 1] : notes_.size();
    return std::span<const Note>(notes_).subspan(begin, end - begin);
}

std::span<const ButtonMelody::Note> ButtonMelody::getNextNotes() {
    if (chordStarts_.empty()) return {};
    // A position set from outside beyond either end starts the tune over.
    if (position < 0 || static_cast<std::size_t>(position) >= chordStarts_.size()) position = 0;
    return chord(static_cast<std::size_t>(position++));
}

void ButtonMelody::setController(GameController* controller) {
    controller_ = controller;
}

void ButtonMelody::playNextNote() {
    GameController* controller = controller_.get();
    if (!controller) {
        if (!warnedNoController_) {
            engine::Log::error("Button melody has no game controller; button presses play nothing");
            warnedNoController_ = true;
        }
        return;
    }
    for (const Note& note : getNextNotes())
        controller->playSound(note.noteId, note.lengthMs);
}

}  // namespace tonkerel
