// MIDI keyboards through the ALSA sequencer. open() makes a sequencer client with one input
// port that any keyboard or program can be connected to, connects every hardware keyboard
// already there, and listens to the sequencer's announcements so a keyboard plugged in while
// the game runs is connected as it appears. A thread waits on the sequencer and turns note on
// and off (with velocity) and the sustain pedal (controller 64) into plain events on a
// lock-free queue; the frame takes them with poll(). Without a sequencer (no /dev/snd/seq, as
// in most containers) open() says so once in the log and returns false: the game plays on
// without MIDI. Depends on libasound and the engine log.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/spsc_queue.h"

struct snd_seq_event;

namespace engine {

struct MidiEvent {
    enum class Type : std::uint8_t { NoteOn, NoteOff, Sustain };
    Type type = Type::NoteOn;
    std::uint8_t channel = 0;
    std::uint8_t note = 0;
    // Velocity 1-127 for a note on, the release velocity for a note off, the pedal's 0-127.
    std::uint8_t value = 0;

    bool pedalDown() const { return value >= 64; }
    bool operator==(const MidiEvent&) const = default;
};

class MidiInput {
public:
    static constexpr std::size_t kQueueCapacity = 1024;
    static constexpr const char* kSequencerDevice = "/dev/snd/seq";

    MidiInput();
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // Starts the client named `clientName` and its reading thread; false (with a log line)
    // when there is no sequencer to open. Opening an open input does nothing.
    bool open(const std::string& clientName = "Tonkerel");
    void close();
    bool isOpen() const { return running_.load(std::memory_order_acquire); }
    // The sequencer address others connect to: client and port, -1 while closed.
    int client() const { return client_; }
    int port() const { return port_; }
    // Senders connected to the port now (keyboards and programs).
    int connectedSenders() const { return senders_.load(std::memory_order_relaxed); }

    // Main thread: the next event, oldest first; false when there is none.
    bool poll(MidiEvent& event);
    // The producing side, which the reading thread uses (and tests stand in for). False when
    // the frame has fallen a whole queue behind: the event is dropped and counted.
    bool feed(const MidiEvent& event);
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

    // What a sequencer event means for the game: nothing for any other kind. A note on with
    // velocity 0 is a note off, as keyboards send it.
    static std::optional<MidiEvent> decode(const snd_seq_event& event);

private:
    struct Sequencer;

    void read();
    // Answers the sequencer's own news: a port appeared, a sender connected or left.
    void onAnnouncement(const snd_seq_event& event);
    // Connects a port that is a keyboard's (hardware that sends), not our own nor the system's.
    void connectIfKeyboard(int client, int port);
    void connectKeyboardsPresent();

    std::unique_ptr<Sequencer> seq_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> senders_{0};
    std::atomic<std::uint64_t> dropped_{0};
    int client_ = -1;
    int port_ = -1;
    SpscQueue<MidiEvent, kQueueCapacity> queue_;
};

}  // namespace engine
