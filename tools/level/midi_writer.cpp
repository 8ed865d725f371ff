/*
 * Collects tracks, notes and tempos in memory, timed in beats, and writes them as a MIDI file
 * through libsmf. The index that addTrack returns is what addNote takes. Adding never fails: save
 * calls problem() first and reaches libsmf only when that finds nothing wrong, so the conversions
 * to pulses and bytes rely on its ranges. Save then turns beats into events stamped with absolute
 * pulses, and addTrackTo puts them in playing order, so callers may add notes and tempos in any
 * order.
 */
#include "tools/level/midi_writer.h"

#include <algorithm>
#include <cmath>

// smf.h includes glib.h inside its extern "C" block, where glib's C++ templates do not
// compile; glib comes first, and its include guard keeps the second inclusion out.
#include <glib.h>
#include <smf.h>

#include "tools/level/smf_log_capture.h"
#include "tools/level/smf_release.h"

namespace tonkerel {
namespace {

constexpr unsigned char kMetaEvent = 0xFF;
constexpr unsigned char kTempoMeta = 0x51;
constexpr int kTrackNameMeta = 0x03;
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
// A tempo is stored as microseconds per beat in three bytes, so the slowest that fits is about
// 3.58 bpm.
constexpr int kLargestTempo = 0xFFFFFF;
// In bytes, not characters: accented letters in UTF-8 use it up sooner.
constexpr std::size_t kLongestName = 0x7F;
// The latest time libsmf writes: its times between events take at most four bytes, and it
// stops the program when the file it wrote does not read back.
constexpr double kLatestPulse = 0x0FFFFFFF;

// At one pulse, tempo first, then the notes that end, then those that start: a key played
// again at once is let go before it is struck.
enum class Order { Tempo, NoteOff, NoteOn };

struct Event {
    int pulse;
    Order order;
    std::vector<unsigned char> bytes;
};

// Rounds from the absolute beat, so rounding errors do not add up along a song: beat 1.5 at 480
// ticks is pulse 720.
int pulseOf(double beat, int ticksPerBeat) {
    return static_cast<int>(std::lround(beat * ticksPerBeat));
}

Event tempoEvent(double beat, double bpm, int ticksPerBeat) {
    // 120 bpm gives 500000 microseconds, 0x07A120, written high byte first as 07 A1 20.
    const int micros = static_cast<int>(std::lround(60e6 / bpm));
    return {pulseOf(beat, ticksPerBeat),
            Order::Tempo,
            {kMetaEvent, kTempoMeta, 3, static_cast<unsigned char>(micros >> 16),
             static_cast<unsigned char>(micros >> 8), static_cast<unsigned char>(micros)}};
}

void addNoteEvents(const MidiWriter::Note& note, int ticksPerBeat, std::vector<Event>& events) {
    const int start = pulseOf(note.beat, ticksPerBeat);
    // At least one pulse long, since a release at the start pulse would sort before its own strike
    // and leave the key sounding. At 24 ticks, a note of 0.01 beats at beat 1 starts and ends on
    // pulse 24, so its end moves to 25.
    const int end = std::max(start + 1, pulseOf(note.beat + note.beats, ticksPerBeat));
    const auto pitch = static_cast<unsigned char>(note.pitch);
    events.push_back({start,
                      Order::NoteOn,
                      {static_cast<unsigned char>(kNoteOn | note.channel), pitch,
                       static_cast<unsigned char>(note.velocity)}});
    events.push_back(
        {end, Order::NoteOff, {static_cast<unsigned char>(kNoteOff | note.channel), pitch, 0}});
}

// Adds a track holding `events` (in any order) under `name` to the song.
void addTrackTo(smf_t* smf, const std::string& name, std::vector<Event> events) {
    // The song owns the track once it is added, and it must be added before its events, because
    // libsmf works out their seconds from the song's tempos.
    smf_track_t* track = smf_track_new();
    smf_add_track(smf, track);
    if (!name.empty()) {
        smf_track_add_event_pulses(track, smf_event_new_textual(kTrackNameMeta, name.c_str()), 0);
    }
    // Stable, so of two tempos on one pulse the one added later stays last and holds.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.pulse != b.pulse ? a.pulse < b.pulse : a.order < b.order;
    });
    for (Event& event : events) {
        smf_track_add_event_pulses(
            track,
            smf_event_new_from_pointer(event.bytes.data(), static_cast<int>(event.bytes.size())),
            event.pulse);
    }
}

}  // namespace

MidiWriter::MidiWriter(int format, int ticksPerBeat)
    : format_(format), ticksPerBeat_(ticksPerBeat) {}

int MidiWriter::addTrack(const std::string& name) {
    tracks_.push_back({name, {}});
    return static_cast<int>(tracks_.size()) - 1;
}

// A bad index is only counted here; a single one makes problem() refuse the whole song.
void MidiWriter::addNote(int track, const Note& note) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) {
        ++strayNotes_;
        return;
    }
    tracks_[static_cast<std::size_t>(track)].notes.push_back(note);
}

void MidiWriter::addTempo(double beat, double bpm) {
    tempos_.push_back({beat, bpm});
}

// Returns the first problem found, or an empty string when the song can be written.
std::string MidiWriter::problem() const {
    if (format_ != 0 && format_ != 1) return "format " + std::to_string(format_) + ": only 0 or 1";
    if (ticksPerBeat_ < 1 || ticksPerBeat_ > 0x7FFF) return "ticks per beat out of 1..32767";
    if (strayNotes_ > 0) return std::to_string(strayNotes_) + " notes on a track never added";
    for (const Tempo& tempo : tempos_) {
        // Stated as what must hold, so a NaN beat or bpm fails its comparison and is refused.
        const bool ok = tempo.beat >= 0 && tempo.bpm > 0 && 60e6 / tempo.bpm <= kLargestTempo &&
                        tempo.beat * ticksPerBeat_ <= kLatestPulse;
        if (!ok)
            return "tempo " + std::to_string(tempo.bpm) + " at beat " + std::to_string(tempo.beat) +
                   " cannot be written";
    }
    for (const Track& track : tracks_) {
        // libsmf writes meta events with a one-byte length.
        if (track.name.size() > kLongestName) return "track name \"" + track.name + "\" too long";
        for (const Note& note : track.notes) {
            // Velocity 0 is refused because a note-on with it means a release. Channels count from
            // 0 here.
            const bool ok = note.pitch >= 0 && note.pitch <= 127 && note.velocity >= 1 &&
                            note.velocity <= 127 && note.channel >= 0 && note.channel <= 15 &&
                            note.beat >= 0 && note.beats > 0 &&
                            (note.beat + note.beats) * ticksPerBeat_ <= kLatestPulse;
            if (!ok)
                return "note " + std::to_string(note.pitch) + " at beat " +
                       std::to_string(note.beat) + " cannot be written";
        }
    }
    return "";
}

bool MidiWriter::save(const std::string& path, std::string& error) const {
    error = problem();
    if (!error.empty()) return false;

    SmfLogCapture log;
    SmfPointer smf(smf_new());
    if (!smf || smf_set_ppqn(smf.get(), ticksPerBeat_) != 0) {
        error = log.firstOr("libsmf cannot start a song");
        return false;
    }
    std::vector<Event> tempoEvents;
    for (const Tempo& tempo : tempos_)
        tempoEvents.push_back(tempoEvent(tempo.beat, tempo.bpm, ticksPerBeat_));

    // One track takes everything, under the first track's name; the other names are dropped.
    if (format_ == 0) {
        std::vector<Event> all = tempoEvents;
        for (const Track& track : tracks_) {
            for (const Note& note : track.notes)
                addNoteEvents(note, ticksPerBeat_, all);
        }
        addTrackTo(smf.get(), tracks_.empty() ? "" : tracks_.front().name, std::move(all));
    } else {
        // The tempo track is written even without tempos, so added tracks start at the file's
        // second.
        addTrackTo(smf.get(), "", tempoEvents);
        for (const Track& track : tracks_) {
            std::vector<Event> events;
            for (const Note& note : track.notes)
                addNoteEvents(note, ticksPerBeat_, events);
            addTrackTo(smf.get(), track.name, std::move(events));
        }
    }
    // The format is set after the tracks because libsmf switches to format 1 itself when a second
    // one is added.
    if (smf_set_format(smf.get(), format_) != 0 || smf_save(smf.get(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + log.firstOr("libsmf gives no reason");
        return false;
    }
    return true;
}

}  // namespace tonkerel
