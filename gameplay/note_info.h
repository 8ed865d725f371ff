// One note of a level: the pitch, volume and timing a box sounds when it is tapped or held,
// and the two flags the sequencer and the box set during a pass. Plain data, owned by the
// level (LevelData) and shared by pointer with the box that plays it. Depends on nothing.
#pragma once

#include <string>

namespace tonkerel {

class NoteInfo {
public:
    // The silent note every bonus box carries.
    static constexpr int kBonusNoteId = -999;

    NoteInfo(int noteId, int vol, float startTime, float noteLength, int offsetTime = 0,
             float sizeY = 0);

    // Both flags, at once: called on every note when a board is reset.
    void clearFlags();
    std::string debugText() const;

    bool operator==(const NoteInfo&) const = default;

    float startTime;
    int noteId;
    int vol;
    float noteLength;
    int offsetTime;
    float sizeY;
    // Set by the sequencer once the row that starts with this note has been handed out.
    bool taken = false;
    // Set by the box once this note has sounded.
    bool played = false;
};

}  // namespace tonkerel
