// What `tonkerel-level convert` costs as songs grow: a MIDI file of N notes (a melody and an
// accompaniment, eighth notes at 120 beats a minute) is made here, byte by byte, then timed
// through the whole command and through its steps (reading the MIDI file, making the level,
// checking it). Each size is made three times: in format 0 (one track, the parts on two
// channels: libsmf's costs were per track, so this is the hard case), in format 1 (a track a
// part), and in format 1 with a tempo change on every beat (libsmf looked up each event's
// tempo through its whole map).
// Conversion must grow linearly with the notes; the goal is 200,000 notes in under 2 seconds.
// Prints one line per size and format:
//   level_convert_bench [NOTES...]      (default: 25000 50000 100000 200000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/level/level_check.h"
#include "tools/level/level_convert.h"
#include "tools/level/midi_file.h"
#include "tools/level/midi_level_maker.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kTicksPerBeat = 480;
constexpr int kEighth = kTicksPerBeat / 2;

void put16(Bytes& out, int value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void putQuantity(Bytes& out, std::uint32_t value) {
    unsigned char bytes[5];
    int count = 0;
    do {
        bytes[count++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count-- > 0)
        out.push_back(static_cast<unsigned char>(bytes[count] | (count > 0 ? 0x80 : 0)));
}

void putTrack(Bytes& file, const Bytes& events) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put32(file, static_cast<std::uint32_t>(events.size() + 4));
    file.insert(file.end(), events.begin(), events.end());
    file.insert(file.end(), {0x00, 0xFF, 0x2F, 0x00});
}

// 500000 microseconds a beat: 120 beats a minute.
const Bytes kTempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};

struct Part {
    int count;
    int channel;
    int lowest;
    int span;
};

// Eighth notes, each let go just before the next is struck; parts sound together.
Bytes noteEvents(const std::vector<Part>& parts) {
    Bytes events;
    int longest = 0;
    for (const Part& part : parts)
        longest = std::max(longest, part.count);
    for (int i = 0; i < longest; ++i) {
        bool first = true;
        for (const Part& part : parts) {
            if (i >= part.count) continue;
            const auto pitch = static_cast<unsigned char>(part.lowest + (i * 7) % part.span);
            putQuantity(events, first && i > 0 ? 1 : 0);
            first = false;
            events.insert(events.end(),
                          {static_cast<unsigned char>(0x90 | part.channel), pitch, 90});
        }
        first = true;
        for (const Part& part : parts) {
            if (i >= part.count) continue;
            const auto pitch = static_cast<unsigned char>(part.lowest + (i * 7) % part.span);
            putQuantity(events, first ? kEighth - 1 : 0);
            first = false;
            events.insert(events.end(),
                          {static_cast<unsigned char>(0x80 | part.channel), pitch, 0});
        }
    }
    return events;
}

// A tempo track that changes on every beat, between 120 and about 119.8 beats a minute.
Bytes changingTempo(int beats) {
    Bytes events;
    for (int beat = 0; beat < beats; ++beat) {
        const int micros = 500000 + (beat % 2) * 1000;
        putQuantity(events, beat == 0 ? 0 : kTicksPerBeat);
        events.insert(events.end(), {0xFF, 0x51, 0x03, static_cast<unsigned char>(micros >> 16),
                                     static_cast<unsigned char>(micros >> 8),
                                     static_cast<unsigned char>(micros)});
    }
    return events;
}

enum class Layout { OneTrack, TrackAPart, TempoEveryBeat };

const char* layoutName(Layout layout) {
    switch (layout) {
        case Layout::OneTrack:
            return "0";
        case Layout::TrackAPart:
            return "1";
        case Layout::TempoEveryBeat:
            return "1+tempi";
    }
    return "?";
}

Bytes midiFile(int notes, Layout layout) {
    const int format = layout == Layout::OneTrack ? 0 : 1;
    const Part melody{(notes + 1) / 2, 0, 60, 24};
    const Part accompaniment{notes - melody.count, 1, 40, 12};
    Bytes file = {'M', 'T', 'h', 'd'};
    put32(file, 6);
    put16(file, format);
    put16(file, format == 0 ? 1 : 3);
    put16(file, kTicksPerBeat);
    if (format == 0) {
        Bytes events = kTempo;
        const Bytes notesOn = noteEvents({melody, accompaniment});
        events.insert(events.end(), notesOn.begin(), notesOn.end());
        putTrack(file, events);
    } else {
        putTrack(file, layout == Layout::TempoEveryBeat ? changingTempo(melody.count / 2) : kTempo);
        putTrack(file, noteEvents({melody}));
        putTrack(file, noteEvents({accompaniment}));
    }
    return file;
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tonkerel-convert-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::printf("%8s %7s %9s %10s %9s %9s %9s %9s\n", "notes", "format", "midi KiB", "level KiB",
                "convert s", "read s", "make s", "check s");
    int status = 0;
    for (const int notes : sizes) {
        for (const Layout layout : {Layout::OneTrack, Layout::TrackAPart, Layout::TempoEveryBeat}) {
            const Bytes bytes = midiFile(notes, layout);
            const std::filesystem::path midi = dir / "song.mid";
            std::ofstream(midi, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));

            tonkerel::LevelConvert::Options options;
            options.midiFile = midi.string();
            options.levelFile = (dir / "song.json").string();
            std::ostringstream out;
            std::ostringstream err;
            int converted = 1;
            const double whole =
                seconds([&] { converted = tonkerel::LevelConvert::run(options, out, err); });
            if (converted != 0) {
                std::fprintf(stderr, "%d notes: %s", notes, err.str().c_str());
                status = 1;
                continue;
            }

            std::string error;
            std::optional<tonkerel::MidiFile> file;
            const double read =
                seconds([&] { file = tonkerel::MidiFile::fromBytes(bytes, error); });
            tonkerel::MidiLevelMaker::Result made;
            const double make = seconds([&] { made = tonkerel::MidiLevelMaker::make(*file, {}); });
            const double check = seconds([&] { tonkerel::LevelCheck::checkText(*made.text); });
            std::printf(
                "%8d %7s %9zu %10zu %9.3f %9.3f %9.3f %9.3f\n", notes, layoutName(layout),
                bytes.size() / 1024,
                static_cast<std::size_t>(std::filesystem::file_size(options.levelFile)) / 1024,
                whole, read, make, check);
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(dir);
    return status;
}
