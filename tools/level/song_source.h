// A song as written by hand in a `.song` file (the notation is described in
// content/songs/README.md): the headers, the melody as the rows of boxes it becomes, and the
// accompaniment as timed notes. `parse` reads the text and reports every mistake it finds as
// "FILE:LINE: message"; times are exact beat counts from the start of the song.
// Depends on BeatCount.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/level/beat_count.h"

namespace tonkerel {

class SongSource {
public:
    // Piano keys that sound together (C4 = 60); empty for a rest inside a held group.
    struct Chord {
        std::vector<int> keys;
        BeatCount beats;
    };

    // One melody item: the row of boxes it becomes.
    struct Row {
        // What the first box sounds, one after another: one chord for a plain box, the notes
        // of the group for a held group.
        std::vector<Chord> parts;
        // The keys of the second box of a two-box row (`C4&G4`); empty when there is none.
        std::vector<int> secondBox;
        bool held = false;
        // Beats from the start of the song to the row.
        BeatCount start;
        // Rests written after the row: they lengthen it.
        BeatCount rest;
        int line = 0;

        // How long the notes of the row last, its rests left out.
        BeatCount sounding() const;
        // From the row's start to the next row's.
        BeatCount span() const { return sounding() + rest; }
    };

    // A chord of the accompaniment, at its time in the song.
    struct Accompaniment {
        Chord chord;
        BeatCount start;
        int line = 0;
    };

    // The song, or what is wrong with it (below the class: it holds a SongSource).
    struct Result;

    // `fileName` names the file in the messages.
    static Result parse(const std::string& text, const std::string& fileName);

    std::string title;
    std::string singer;
    // Beats per minute.
    double tempo = 0;
    // Beats one standard box lasts.
    BeatCount tile{1};
    // The three score thresholds; nothing for "auto".
    std::optional<std::array<int, 3>> stars;
    // Added to the speed the tempo gives.
    double extraSpeed = 0;
    // Beats per bar, when the bars are to be checked.
    std::optional<BeatCount> meter;

    std::vector<Row> melody;
    std::vector<Accompaniment> accompaniment;
    // The line of each header and section given ("tempo" -> 5), for later messages.
    std::map<std::string, int> lines;

    // The melody's length in beats, rests included.
    BeatCount length() const;
};

struct SongSource::Result {
    std::optional<SongSource> song;
    // "FILE:LINE: message", in the order of the lines; empty when `song` is there.
    std::vector<std::string> problems;
};

}  // namespace tonkerel
