#include "engine/input/midi_input.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using engine::MidiEvent;
using engine::MidiInput;
using Type = MidiEvent::Type;

snd_seq_event_t noteEvent(bool on, int channel, int note, int velocity) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    if (on) {
        snd_seq_ev_set_noteon(&event, channel, note, velocity);
    } else {
        snd_seq_ev_set_noteoff(&event, channel, note, velocity);
    }
    return event;
}

snd_seq_event_t controlEvent(int channel, unsigned int controller, int value) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_controller(&event, channel, controller, value);
    return event;
}

TEST(MidiInputDecode, NotesVelocitiesAndThePedalBecomeEventsTheRestIsLeftOut) {
    struct Case {
        const char* what;
        snd_seq_event_t event;
        std::optional<MidiEvent> expected;
    };
    snd_seq_event_t bend;
    snd_seq_ev_clear(&bend);
    snd_seq_ev_set_pitchbend(&bend, 0, 512);
    const Case cases[] = {
        {"note on", noteEvent(true, 0, 60, 100), MidiEvent{Type::NoteOn, 0, 60, 100}},
        {"note on, channel 10, softest", noteEvent(true, 9, 21, 1),
         MidiEvent{Type::NoteOn, 9, 21, 1}},
        {"note on at velocity 0 is a release", noteEvent(true, 0, 64, 0),
         MidiEvent{Type::NoteOff, 0, 64, 0}},
        {"note off keeps its release velocity", noteEvent(false, 2, 108, 40),
         MidiEvent{Type::NoteOff, 2, 108, 40}},
        {"pedal down", controlEvent(0, 64, 127), MidiEvent{Type::Sustain, 0, 0, 127}},
        {"pedal up", controlEvent(0, 64, 0), MidiEvent{Type::Sustain, 0, 0, 0}},
        {"pedal past the range is clamped", controlEvent(0, 64, 300),
         MidiEvent{Type::Sustain, 0, 0, 127}},
        {"another controller (volume)", controlEvent(0, 7, 100), std::nullopt},
        {"pitch bend", bend, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MidiInput::decode(c.event), c.expected) << c.what;
    }
    EXPECT_TRUE((MidiEvent{Type::Sustain, 0, 0, 64}).pedalDown());
    EXPECT_FALSE((MidiEvent{Type::Sustain, 0, 0, 63}).pedalDown());
}

TEST(MidiInputQueue, EventsComeOutInOrderAndAFullQueueDropsAndCounts) {
    MidiInput input;
    MidiEvent out;
    EXPECT_FALSE(input.poll(out));
    const std::size_t extra = 5;
    for (std::size_t i = 0; i < MidiInput::kQueueCapacity + extra; ++i) {
        input.feed({Type::NoteOn, 0, static_cast<std::uint8_t>(i % 128), 100});
    }
    EXPECT_EQ(input.dropped(), extra);
    for (std::size_t i = 0; i < MidiInput::kQueueCapacity; ++i) {
        ASSERT_TRUE(input.poll(out));
        EXPECT_EQ(out.note, i % 128) << i;
    }
    EXPECT_FALSE(input.poll(out));
}

// A program connected to the game's port, as a keyboard would be: its notes and pedal arrive.
TEST(MidiInputPort, ASenderConnectedToThePortIsHeard) {
    if (::access(MidiInput::kSequencerDevice, R_OK | W_OK) != 0) {
        GTEST_SKIP() << "No ALSA sequencer on this machine (" << MidiInput::kSequencerDevice
                     << " is missing: load snd-seq-dummy or plug in a sound card); the port is not "
                        "tested here";
    }
    MidiInput input;
    ASSERT_TRUE(input.open("Tonkerel test"));
    snd_seq_t* sender = nullptr;
    ASSERT_GE(snd_seq_open(&sender, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
    const int port = snd_seq_create_simple_port(
        sender, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    ASSERT_GE(snd_seq_connect_to(sender, port, input.client(), input.port()), 0);
    for (snd_seq_event_t event :
         {noteEvent(true, 0, 60, 90), controlEvent(0, 64, 127), noteEvent(false, 0, 60, 0)}) {
        snd_seq_ev_set_source(&event, port);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        snd_seq_event_output_direct(sender, &event);
    }
    std::vector<MidiEvent> heard;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (MidiEvent event; heard.size() < 3 && std::chrono::steady_clock::now() < until;) {
        if (input.poll(event)) {
            heard.push_back(event);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    snd_seq_close(sender);
    const std::vector<MidiEvent> expected{
        {Type::NoteOn, 0, 60, 90}, {Type::Sustain, 0, 0, 127}, {Type::NoteOff, 0, 60, 0}};
    EXPECT_EQ(heard, expected);
}

TEST(MidiInputPort, WithoutASequencerOpenSaysNoAndTheQueueStillWorks) {
    if (::access(MidiInput::kSequencerDevice, R_OK | W_OK) == 0) {
        GTEST_SKIP() << "This machine has an ALSA sequencer; the port test above covers it";
    }
    MidiInput input;
    EXPECT_FALSE(input.open());
    EXPECT_FALSE(input.isOpen());
    EXPECT_EQ(input.client(), -1);
    input.feed({Type::NoteOn, 0, 60, 100});
    MidiEvent out;
    EXPECT_TRUE(input.poll(out));
}

}  // namespace
