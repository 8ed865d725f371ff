/*
 * Checks a MIDI file's structure and builds a reduced copy of it in one pass. check() tests the
 * header, then goes from chunk to chunk until it has met the declared number of tracks, and gives
 * each track to a TrackWalk. The walk moves one position through the track, copies the events to
 * keep into a buffer and adds tempo changes to the result's list. check() then writes that buffer
 * as a new track chunk with its own length. The first problem ends the work, and no partial result
 * is returned.
 */
#include "tools/level/midi_chunks.h"

#include <algorithm>
#include <cstdint>

namespace tonkerel {
namespace {

// Four bytes of chunk name, then a four-byte big-endian length that does not count these eight.
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::uint32_t kHeaderLength = 6;
constexpr int kMetaEvent = 0xFF;
constexpr int kEndOfTrack = 0x2F;
constexpr int kTempoMeta = 0x51;
constexpr int kTimeSignatureMeta = 0x58;
constexpr std::uint32_t kTempoLength = 3;
constexpr std::uint32_t kTimeSignatureLength = 4;
// The largest time between events a four-byte quantity holds.
constexpr long kLongestDelta = 0x0FFFFFFF;
constexpr int kSysEx = 0xF0;
constexpr int kEscape = 0xF7;
// Meta events are read by libsmf with a one-byte length.
constexpr std::uint32_t kLongestMeta = 0x7F;
constexpr int kLongestQuantityBytes = 4;

int be16(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (bytes[at] << 8) | bytes[at + 1];
}

std::uint32_t be32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

bool isChunk(const std::vector<unsigned char>& bytes, std::size_t at, const char* id) {
    return std::equal(id, id + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Bytes of a channel message after its status byte (0x80 to 0xEF).
std::size_t channelDataBytes(int status) {
    // The low four bits are the channel. Program change (0xC0) and channel pressure (0xD0) carry
    // one data byte, the other kinds two.
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Bytes of a system common or real-time message after its status byte; nothing for the
// undefined ones.
std::optional<std::size_t> systemDataBytes(int status) {
    switch (status) {
        case 0xF2:
            return 2;
        case 0xF1:
        case 0xF3:
            return 1;
        case 0xF6:
        case 0xF8:
        case 0xF9:
        case 0xFA:
        case 0xFB:
        case 0xFC:
        case 0xFE:
            return 0;
        default:
            return std::nullopt;
    }
}

// Splits off seven bits at a time, lowest first, then writes them in reverse with the top bit set
// on all but the last byte: 200 becomes 0x81 0x48. Values above kLongestDelta would lose their
// high bits, so the caller checks first.
void putQuantity(std::vector<unsigned char>& out, std::uint32_t value) {
    unsigned char bytes[kLongestQuantityBytes];
    int count = 0;
    do {
        bytes[count++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < kLongestQuantityBytes);
    while (count-- > 0)
        out.push_back(static_cast<unsigned char>(bytes[count] | (count > 0 ? 0x80 : 0)));
}

void put32(std::vector<unsigned char>& out, std::size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// One track's events, from the first to its end-of-track event. Every event but the tempo
// and time signatures is written out again, each taking the times of those left out before it.
class TrackWalk {
public:
    TrackWalk(const std::vector<unsigned char>& bytes, std::size_t begin, std::size_t end,
              std::vector<unsigned char>& out, std::vector<MidiChunks::Tempo>& tempos)
        : bytes_(bytes), at_(begin), end_(end), out_(out), tempos_(tempos) {}

    // "" when the track is whole, else what is wrong with it.
    std::string problem() {
        for (;;) {
            if (at_ >= end_) return "it ends without its end-of-track event";
            const std::optional<std::uint32_t> delta = quantity();
            if (!delta) return "a damaged time between events";
            // One delta is below 2^28 and the total before it at most 2^30, so the sum stays below
            // 2^31 and fits even a 32-bit long.
            pulses_ += *delta;
            // With a tempo event after 96 pulses and a note 24 pulses later, the tempo is left out
            // and the note is written with a delta of 120.
            delta_ += *delta;
            if (pulses_ > MidiChunks::kLongestTrackPulses) return "it lasts too long";
            if (at_ >= end_) return "it ends inside an event";
            const std::size_t start = at_;
            bool ended = false;
            bool kept = true;
            const std::string wrong = event(ended, kept);
            if (!wrong.empty()) return wrong;
            if (kept) {
                // A single delta fits four bytes, but the sum over left-out events may not.
                if (delta_ > kLongestDelta) return "too long a time between two events";
                putQuantity(out_, static_cast<std::uint32_t>(delta_));
                // The bytes are copied as they stand, so an event under running status stays
                // without its status byte. Leaving out a meta event cannot break that, because the
                // event after it has to bring its own status.
                out_.insert(out_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(start),
                            bytes_.begin() + static_cast<std::ptrdiff_t>(at_));
                delta_ = 0;
            }
            if (ended) return "";
        }
    }

private:
    // A variable-length quantity of at most four bytes, within the track.
    std::optional<std::uint32_t> quantity() {
        // Each byte adds seven bits, highest first, so 0x81 0x48 gives 128 + 72 = 200. A fourth
        // byte that still has its top bit set, or the end of the track, gives nothing.
        std::uint32_t value = 0;
        for (int i = 0; i < kLongestQuantityBytes && at_ < end_; ++i) {
            const unsigned char byte = bytes_[at_++];
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80)) return value;
        }
        return std::nullopt;
    }

    bool skip(std::size_t count) {
        // at_ stays at or below end_, so this difference cannot wrap around, whatever length the
        // file claims.
        if (count > end_ - at_) return false;
        at_ += count;
        return true;
    }

    // Data bytes must not look like status bytes.
    bool skipData(std::size_t count) {
        if (count > end_ - at_) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (bytes_[at_ + i] & 0x80) return false;
        }
        at_ += count;
        return true;
    }

    std::string event(bool& ended, bool& kept) {
        int status = bytes_[at_];
        if (status & 0x80) {
            ++at_;
        } else if (runningStatus_ != 0) {
            // The byte just read is already the first data byte, so at_ stays on it: after 0x90
            // 0x3C 0x40, the bytes 0x3E 0x40 are another note-on.
            status = runningStatus_;
        } else {
            return "a data byte where an event should start";
        }
        if (status < 0xF0) {
            runningStatus_ = status;
            return skipData(channelDataBytes(status)) ? "" : "a damaged note or controller event";
        }
        // Meta, system exclusive and system events end any running status.
        runningStatus_ = 0;
        if (status == kMetaEvent) return meta(ended, kept);
        if (status == kSysEx) {
            const std::optional<std::uint32_t> length = quantity();
            return length && skip(*length) ? "" : "a damaged system exclusive event";
        }
        if (status == kEscape) return "an escaped (0xF7) event, which libsmf cannot read";
        const std::optional<std::size_t> data = systemDataBytes(status);
        return data && skipData(*data) ? "" : "an undefined or damaged system event";
    }

    std::string meta(bool& ended, bool& kept) {
        if (end_ - at_ < 2) return "a damaged meta event";
        const int type = bytes_[at_];
        const std::uint32_t length = bytes_[at_ + 1];
        if (length & 0x80) {
            return "a meta event longer than " + std::to_string(kLongestMeta) +
                   " bytes (a long text or lyric), which libsmf cannot read";
        }
        at_ += 2;
        const std::size_t data = at_;
        if (!skip(length)) return "a damaged meta event";
        // Ends the walk even if bytes remain in the chunk; those are not copied, and check() finds
        // the next chunk by the length in the file.
        ended = type == kEndOfTrack;
        if (type == kTempoMeta) {
            if (length != kTempoLength) return "a tempo event of the wrong size";
            // pulses_ counts from the track's start and includes this event's own delta. The three
            // bytes are big-endian: 0x07 0xA1 0x20 is 500000 microseconds a beat. A tempo of zero
            // passes here and is ignored by tempoMap().
            tempos_.push_back(
                {pulses_, (bytes_[data] << 16) | (bytes_[data + 1] << 8) | bytes_[data + 2]});
            kept = false;
        } else if (type == kTimeSignatureMeta) {
            if (length != kTimeSignatureLength) return "a time signature of the wrong size";
            kept = false;
        }
        return "";
    }

    const std::vector<unsigned char>& bytes_;
    std::size_t at_;
    std::size_t end_;
    std::vector<unsigned char>& out_;
    std::vector<MidiChunks::Tempo>& tempos_;
    int runningStatus_ = 0;
    long pulses_ = 0;
    // Pulses since the last event written out.
    long delta_ = 0;
};

void append(std::vector<unsigned char>& to, const std::vector<unsigned char>& from,
            std::size_t begin, std::size_t end) {
    to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(begin),
              from.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

std::optional<MidiChunks::Checked> MidiChunks::check(const std::vector<unsigned char>& file,
                                                     std::string& error) {
    // Fourteen bytes must be there before be32 and be16 may read the header; formatProblem()
    // relies on this too when it looks at the returned copy.
    if (file.size() < kChunkHeaderSize + kHeaderLength || !isChunk(file, 0, "MThd")) {
        error = "not a standard MIDI file (it does not start with an \"MThd\" header)";
        return std::nullopt;
    }
    if (be32(file, 4) != kHeaderLength) {
        error = "damaged MIDI header (its length is not 6)";
        return std::nullopt;
    }
    const int declared = be16(file, 10);
    if (declared == 0) {
        error = "the MIDI header declares no tracks";
        return std::nullopt;
    }
    Checked checked;
    std::vector<unsigned char>& kept = checked.bytes;
    kept.reserve(file.size());
    // The header is copied unchanged; its track count stays right because one chunk is written for
    // each declared track.
    append(kept, file, 0, kChunkHeaderSize + kHeaderLength);
    std::vector<unsigned char> events;
    std::size_t at = kChunkHeaderSize + kHeaderLength;
    for (int track = 1; track <= declared;) {
        const std::string place =
            "track " + std::to_string(track) + " of " + std::to_string(declared);
        // `at` is at most the file size here, since a chunk that overruns the file is refused
        // below.
        if (file.size() - at < kChunkHeaderSize) {
            error = "truncated MIDI file: it ends before " + place;
            return std::nullopt;
        }
        const std::uint32_t length = be32(file, at + 4);
        const std::size_t begin = at + kChunkHeaderSize;
        if (length > file.size() - begin) {
            error = "truncated MIDI file: it ends inside " +
                    (isChunk(file, at, "MTrk") ? place : "a chunk before " + place);
            return std::nullopt;
        }
        const std::size_t end = begin + length;
        if (isChunk(file, at, "MTrk")) {
            events.clear();
            const std::string wrong = TrackWalk(file, begin, end, events, checked.tempos).problem();
            if (!wrong.empty()) {
                error = "damaged MIDI file: in " + place + ", " + wrong;
                return std::nullopt;
            }
            append(kept, file, at, at + 4);
            put32(kept, events.size());
            kept.insert(kept.end(), events.begin(), events.end());
            // Chunks of other kinds do not count as tracks, so the loop can run more often than
            // `declared`.
            ++track;
        }
        at = end;
    }
    return checked;
}

}  // namespace tonkerel
