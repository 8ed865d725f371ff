// A MIDI keyboard plays the lanes of a song: the four lane notes of settings.json press the
// lanes as the lane keys do.
#include <gtest/gtest.h>

#include "app/game_settings.h"
#include "app/midi_keyboard.h"
#include "app/piano_note_name.h"
#include "engine/core/scene.h"
#include "engine/input/midi_input.h"
#include "tests/app/play_fixture.h"

namespace {

using engine::MidiEvent;
using tonkerel::GameSettings;
using tonkerel::MidiKeyboard;

TEST(MidiLaneSettings, NotesByNameOrNumberEachBadOneKeepsItsDefault) {
    const std::array<int, 4> defaults = MidiKeyboard::kDefaultLaneNotes;
    struct Case {
        const char* lanes;
        std::array<int, 4> expected;
    };
    const Case cases[] = {
        {R"(["C3", "D3", "E3", "F3"])", {48, 50, 52, 53}},
        {R"(["C#4", "Eb4", 67, "A-1"])", {61, 63, 67, 9}},
        {R"(["A3", "H4", 200, "F4"])", {57, defaults[1], defaults[2], 65}},
        {R"(["c4", "C", "C44", null])", defaults},
        {R"(["C4", "C4", "D4", "E4"])", defaults},
        {R"(["C4", "D4"])", defaults},
        {R"("C4 D4 E4 F4")", defaults},
    };
    for (const Case& c : cases) {
        const GameSettings read =
            GameSettings::parse(std::string(R"({"midiLanes": )") + c.lanes + "}");
        EXPECT_EQ(read.midiLaneNotes, c.expected) << c.lanes;
    }
    EXPECT_EQ(GameSettings().midiLaneNotes, (std::array<int, 4>{59, 60, 62, 64})) << "B3 C4 D4 E4";
    GameSettings chosen;
    chosen.midiLaneNotes = {61, 48, 127, 0};
    EXPECT_EQ(GameSettings::parse(chosen.toJson()).midiLaneNotes, chosen.midiLaneNotes)
        << chosen.toJson();
    EXPECT_EQ(tonkerel::PianoNoteName::format(60), "C4");
    EXPECT_EQ(tonkerel::PianoNoteName::format(70), "A#4");
}

// One box in a lane; a MIDI lane note for that lane taps it, the others tap beside it.
TEST(MidiLanes, ALaneNoteTapsTheBoxInItsLaneAndOnlyThere) {
    for (int noteLane = 0; noteLane < 4; ++noteLane) {
        SCOPED_TRACE(noteLane);
        playtest::PlayFixture play;
        tonkerel::Box* box = play.loneBoxNearBottom(playtest::shortCell(), 1.0f);
        ASSERT_TRUE(box);
        const int boxLane = play.laneOf(*box);
        engine::MidiInput midi;
        MidiKeyboard* keyboard =
            play.test.scene().createObject("Midi").addComponent<MidiKeyboard>();
        keyboard->setInput(&midi);
        keyboard->setLanes(play.field.keyboard);
        const int note = MidiKeyboard::kDefaultLaneNotes[static_cast<std::size_t>(noteLane)];
        midi.feed({MidiEvent::Type::NoteOn, 0, static_cast<std::uint8_t>(note), 90});
        play.frames(2);
        midi.feed({MidiEvent::Type::NoteOff, 0, static_cast<std::uint8_t>(note), 0});
        play.frames(2);
        if (noteLane == boxLane) {
            EXPECT_EQ(play.log.taps.size(), 1u);
            EXPECT_TRUE(play.log.gameOvers.empty());
        } else {
            EXPECT_TRUE(play.log.taps.empty());
            EXPECT_NE(play.controller->state, playtest::GameState::PLAYING)
                << "a tap beside the box fails";
        }
    }
}

}  // namespace
