#include "gameplay/note_info.h"

#include <charconv>

namespace tonkerel {
namespace {

// Shortest text that reads back as the same float: 240 -> "240", 0.5 -> "0.5".
std::string floatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

NoteInfo::NoteInfo(int noteId, int vol, float startTime, float noteLength, int offsetTime,
                   float sizeY)
    : startTime(startTime),
      noteId(noteId),
      vol(vol),
      noteLength(noteLength),
      offsetTime(offsetTime),
      sizeY(sizeY) {}

void NoteInfo::clearFlags() {
    taken = false;
    played = false;
}

std::string NoteInfo::debugText() const {
    return "note :: " + std::to_string(noteId) + " - startTime :: " + floatText(startTime) +
           " - noteLength :: " + floatText(noteLength) + " - vol :: " + std::to_string(vol) +
           " - sizeY :: " + floatText(sizeY);
}

}  // namespace tonkerel
