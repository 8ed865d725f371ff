#include "tools/level/midi_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

// smf.h includes glib.h inside its extern "C" block, where glib's C++ templates do not
// compile; glib comes first, and its include guard keeps the second inclusion out.
#include <glib.h>
#include <smf.h>

#include "tools/level/midi_chunks.h"
#include "tools/level/smf_log_capture.h"
#include "tools/level/smf_release.h"

namespace tonkerel {
namespace {

constexpr int kDefaultMicrosecondsPerBeat = 500000;
constexpr unsigned char kMetaEvent = 0xFF;
constexpr unsigned char kTrackNameMeta = 0x03;
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;

int bigEndian16(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (bytes[at] << 8) | bytes[at + 1];
}

// What we do not read, though the file is whole.
std::string formatProblem(const std::vector<unsigned char>& bytes) {
    const int format = bigEndian16(bytes, 8);
    if (format == 2) {
        return "MIDI format 2 (independent patterns) is not supported, only formats 0 and 1";
    }
    if (format > 2) return "unknown MIDI file format " + std::to_string(format);
    const int division = bigEndian16(bytes, 12);
    if (division & 0x8000) {
        return "SMPTE time division (frames per second) is not supported, only ticks per beat";
    }
    if (division == 0) return "damaged MIDI header: 0 ticks per beat";
    return "";
}

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

// Pairs note-ons with note-offs by channel and key. A key struck again while it still sounds
// ends the earlier note there, as a piano's key would.
class NotePairer {
public:
    void on(int channel, int pitch, int velocity, int pulse) {
        off(channel, pitch, pulse);
        sounding_[{channel, pitch}] = MidiFile::Note{pitch, velocity, channel, pulse, pulse};
    }

    void off(int channel, int pitch, int pulse) {
        const auto found = sounding_.find({channel, pitch});
        if (found == sounding_.end()) return;
        found->second.endPulse = pulse;
        notes_.push_back(found->second);
        sounding_.erase(found);
    }

    // Notes still sounding when the track ends stop with it.
    std::vector<MidiFile::Note> finish(int lastPulse) {
        for (auto& [key, note] : sounding_) {
            note.endPulse = std::max(lastPulse, note.startPulse);
            notes_.push_back(note);
        }
        sounding_.clear();
        std::stable_sort(notes_.begin(), notes_.end(),
                         [](const MidiFile::Note& a, const MidiFile::Note& b) {
                             return a.startPulse < b.startPulse;
                         });
        return std::move(notes_);
    }

private:
    std::map<std::pair<int, int>, MidiFile::Note> sounding_;
    std::vector<MidiFile::Note> notes_;
};

std::string trackName(smf_event_t* event) {
    char* text = smf_event_extract_text(event);
    if (!text) return "";
    std::string name = oneLine(text);
    std::free(text);
    return name;
}

MidiFile::Track readTrack(smf_track_t* track) {
    MidiFile::Track read;
    read.number = track->track_number;
    NotePairer pairer;
    int lastPulse = 0;
    for (int i = 1; i <= track->number_of_events; ++i) {
        smf_event_t* event = smf_track_get_event_by_number(track, i);
        if (!event || event->midi_buffer_length < 1) continue;
        lastPulse = std::max(lastPulse, event->time_pulses);
        const unsigned char* bytes = event->midi_buffer;
        if (bytes[0] == kMetaEvent) {
            const bool isName = event->midi_buffer_length >= 2 && bytes[1] == kTrackNameMeta;
            if (isName && read.name.empty()) read.name = trackName(event);
            continue;
        }
        if (event->midi_buffer_length < 3) continue;
        const int kind = bytes[0] & 0xF0;
        const int channel = bytes[0] & 0x0F;
        if (kind == kNoteOn && bytes[2] > 0) {
            pairer.on(channel, bytes[1], bytes[2], event->time_pulses);
        } else if (kind == kNoteOff || kind == kNoteOn) {
            pairer.off(channel, bytes[1], event->time_pulses);
        }
    }
    read.notes = pairer.finish(lastPulse);
    return read;
}

// The song's tempos from every track's changes: by pulse (tracks in file order where they
// meet), the later of two at one pulse holding, a change to the tempo in force no change.
// Until the first, the standard's 120 beats a minute.
std::vector<MidiFile::Tempo> tempoMap(std::vector<MidiChunks::Tempo> changes, int ticksPerBeat) {
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const MidiChunks::Tempo& a, const MidiChunks::Tempo& b) { return a.pulse < b.pulse; });
    std::vector<MidiFile::Tempo> tempos{{0, 0.0, kDefaultMicrosecondsPerBeat}};
    for (const MidiChunks::Tempo& change : changes) {
        if (change.microsecondsPerBeat <= 0) continue;
        MidiFile::Tempo& last = tempos.back();
        if (change.pulse == last.pulse) {
            last.microsecondsPerBeat = change.microsecondsPerBeat;
        } else if (change.microsecondsPerBeat != last.microsecondsPerBeat) {
            const double seconds = last.seconds + static_cast<double>(change.pulse - last.pulse) *
                                                      last.microsecondsPerBeat / 1e6 / ticksPerBeat;
            tempos.push_back({static_cast<int>(change.pulse), seconds, change.microsecondsPerBeat});
        }
        // A change at the pulse of the last may have given it the tempo before it.
        if (tempos.size() > 1 &&
            tempos[tempos.size() - 2].microsecondsPerBeat == tempos.back().microsecondsPerBeat) {
            tempos.pop_back();
        }
    }
    return tempos;
}

}  // namespace

std::optional<MidiFile> MidiFile::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > kLargestFile) {
            error =
                "too large for a MIDI file (over " + std::to_string(kLargestFile >> 20) + " MiB)";
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return fromBytes(bytes, error);
}

std::optional<MidiFile> MidiFile::fromBytes(const std::vector<unsigned char>& bytes,
                                            std::string& error) {
    const std::optional<MidiChunks::Checked> checked = MidiChunks::check(bytes, error);
    if (!checked) return std::nullopt;
    const std::vector<unsigned char>& whole = checked->bytes;
    error = formatProblem(whole);
    if (!error.empty()) return std::nullopt;

    SmfLogCapture log;
    SmfPointer smf(smf_load_from_memory(whole.data(), static_cast<int>(whole.size())));
    // libsmf logs what it cannot make sense of (a tempo event of the wrong size, say) and
    // reads on; a level made from part of a song is not what anyone asked for.
    if (!smf || log.sawError()) {
        error = "damaged MIDI file: " + oneLine(log.firstOr("libsmf cannot read it"));
        return std::nullopt;
    }

    MidiFile file;
    file.format = bigEndian16(whole, 8);
    file.ticksPerBeat = smf->ppqn;
    for (int t = 1; t <= smf->number_of_tracks; ++t) {
        smf_track_t* track = smf_get_track_by_number(smf.get(), t);
        if (track) file.tracks.push_back(readTrack(track));
    }
    file.tempos = tempoMap(checked->tempos, file.ticksPerBeat);
    return file;
}

double MidiFile::secondsAt(double pulse) const {
    if (ticksPerBeat <= 0) return 0;
    const Tempo fallback{0, 0.0, kDefaultMicrosecondsPerBeat};
    // The last tempo that starts at or before the pulse (the first one before the song).
    const auto after = std::upper_bound(tempos.begin(), tempos.end(), pulse,
                                        [](double at, const Tempo& t) { return at < t.pulse; });
    const Tempo& tempo = tempos.empty()            ? fallback
                         : after == tempos.begin() ? tempos.front()
                                                   : *(after - 1);
    return tempo.seconds + (pulse - tempo.pulse) * tempo.microsecondsPerBeat / 1e6 / ticksPerBeat;
}

}  // namespace tonkerel
