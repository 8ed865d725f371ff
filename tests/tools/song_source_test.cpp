// The song notation: what each kind of item reads as, and the message with its line for each
// mistake.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/level/song_source.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tonkerel::BeatCount;
using tonkerel::SongSource;

std::string keysText(const std::vector<int>& keys) {
    std::string text;
    for (const int key : keys) {
        if (!text.empty()) text += '+';
        text += std::to_string(key);
    }
    return text.empty() ? "r" : text;
}

// "start parts [& second box] [r rest]", a held group's parts in brackets.
std::string rowText(const SongSource::Row& row) {
    std::string parts;
    for (const SongSource::Chord& part : row.parts) {
        if (!parts.empty()) parts += ' ';
        parts += keysText(part.keys) + "*" + part.beats.text();
    }
    std::string text = row.start.text() + " " + (row.held ? "(" + parts + ")" : parts);
    if (!row.secondBox.empty()) text += " & " + keysText(row.secondBox);
    if (row.rest.numerator() != 0) text += " r" + row.rest.text();
    return text;
}

std::vector<std::string> rowsOf(const SongSource& song) {
    std::vector<std::string> rows;
    for (const SongSource::Row& row : song.melody)
        rows.push_back(rowText(row));
    return rows;
}

// Headers on lines 1 to 3, "melody:" on 4, the melody on 5, "accomp:" on 6, its notes on 7.
std::string songText(const std::string& melody, const std::string& accomp = "",
                     const std::string& headers = "title: T\nsinger: S\ntempo: 120\n") {
    return headers + "melody:\n" + melody + "\naccomp:\n" + accomp + "\n";
}

SongSource parsed(const std::string& text) {
    SongSource::Result result = SongSource::parse(text, "t.song");
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    return result.song.value_or(SongSource{});
}

TEST(SongSourceTest, MelodyItemsBecomeRows) {
    struct Case {
        const char* melody;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"C4 F#4 Bb3 A0 C8 Cb4 B#3",
         {"0 60*1", "1 66*1", "2 58*1", "3 21*1", "4 108*1", "5 59*1", "6 60*1"}},
        {"C4*2 D4/2 E4*1.5 F4*3/2 G4/3 A4/3 B4/3 C5*0.25",
         {"0 60*2", "2 62*0.5", "2.5 64*1.5", "4 65*1.5", "5.5 67*1/3", "35/6 69*1/3",
          "37/6 71*1/3", "6.5 72*0.25"}},
        {"C4+E4+G4*2 G3&B3+D4*2", {"0 60+64+67*2", "2 55*2 & 59+62"}},
        {"( E4*1.5 D4/2 ) (C4 r E4+G4)", {"0 (64*1.5 62*0.5)", "2 (60*1 r*1 64+67*1)"}},
        // A rest lengthens the row before it, a held group as well as a plain box.
        {"C4 r r/2 ( D4 E4 ) r D4", {"0 60*1 r1.5", "2.5 (62*1 64*1) r1", "5.5 62*1"}},
        // Bars, comments and line breaks are only layout.
        {"|C4|D4 # a comment with C4 in it\n  |E4| |", {"0 60*1", "1 62*1", "2 64*1"}},
    };
    for (const Case& c : cases) {
        const SongSource song = parsed(songText(c.melody));
        EXPECT_EQ(rowsOf(song), c.rows) << c.melody;
        EXPECT_EQ(song.length(), song.melody.back().start + song.melody.back().span()) << c.melody;
    }
}

TEST(SongSourceTest, HeadersAndTheAccompaniment) {
    const SongSource song = parsed(
        "# Test tune\n"
        "title: Ode: a test # not part of the title\n"
        "singer: Somebody\n"
        "tempo: 400/3\n"
        "tile: 1/2\n"
        "stars: 3, 6 9\n"
        "speed: -0.5\n"
        "meter: 3\n"
        "melody: C4*3 | D4*2 E4 |\n"
        "accomp:\n"
        "  C3+G3*2 r | E3/2 F3/2 G3*2 |\n");
    EXPECT_EQ(song.title, "Ode: a test");
    EXPECT_EQ(song.singer, "Somebody");
    EXPECT_DOUBLE_EQ(song.tempo, 400.0 / 3.0);
    EXPECT_EQ(song.tile, BeatCount(1, 2));
    EXPECT_EQ(song.stars, (std::array<int, 3>{3, 6, 9}));
    EXPECT_DOUBLE_EQ(song.extraSpeed, -0.5);
    EXPECT_EQ(song.meter, BeatCount(3));
    EXPECT_EQ(song.lines.at("tempo"), 4);
    EXPECT_THAT(rowsOf(song), ElementsAre("0 60*3", "3 62*2", "5 64*1"));
    std::vector<std::string> accomp;
    for (const SongSource::Accompaniment& a : song.accompaniment) {
        accomp.push_back(a.start.text() + " " + keysText(a.chord.keys) + "*" +
                         a.chord.beats.text() + " @" + std::to_string(a.line));
    }
    EXPECT_THAT(accomp,
                ElementsAre("0 48+55*2 @11", "3 52*0.5 @11", "3.5 53*0.5 @11", "4 55*2 @11"));

    const SongSource plain = parsed("\xEF\xBB\xBF" + songText("C4"));
    EXPECT_EQ(plain.tile, BeatCount(1));
    EXPECT_EQ(plain.stars, std::nullopt);
    EXPECT_EQ(plain.meter, std::nullopt);
    EXPECT_TRUE(plain.accompaniment.empty());
}

TEST(SongSourceTest, EachMistakeIsReportedWithItsLine) {
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::string meter = "title: T\nsinger: S\ntempo: 120\nmeter: 4\nmelody:\n";
    const Case cases[] = {
        {songText("H4"), "t.song:5: 'H4' is not a note"},
        {songText("c4"), "t.song:5: 'c4': pitches are written with a capital letter (C4)"},
        {songText("C9"), "t.song:5: 'C9' is outside the piano (A0 to C8)"},
        {songText("Ab0"), "t.song:5: 'Ab0' is outside the piano"},
        {songText("C"), "t.song:5: 'C': a pitch needs an octave number"},
        {songText("C4*x"), "t.song:5: bad duration '*x' in 'C4*x'"},
        {songText("C4/0"), "t.song:5: bad duration '/0'"},
        {songText("C4*2*2"), "t.song:5: bad duration '*2*2'"},
        {songText("C4*0"), "t.song:5: 'C4*0': a duration must be longer than nothing"},
        {songText("C4*2+E4"), "t.song:5: 'C4*2+E4': the duration goes after the last note"},
        {songText("*2"), "t.song:5: '*2': a duration must follow a note or a rest"},
        {songText("C4+"), "t.song:5: 'C4+': a note is missing"},
        {songText("C4+r"), "t.song:5: 'C4+r': a rest stands alone"},
        {songText("C4&E4&G4"), "t.song:5: 'C4&E4&G4': a row has at most two boxes"},
        {songText("r C4"), "t.song:5: the melody starts with a rest"},
        {songText("( C4 ( D4 ) )"), "t.song:5: a held group cannot hold another one"},
        {songText("C4 ( D4"), "t.song:5: the held group '(' is never closed"},
        {songText("C4 )"), "t.song:5: ')' closes no held group"},
        {songText("C4 ( )"), "t.song:5: the held group is empty"},
        {songText("( r C4 )"), "t.song:5: a held group starts with a note, not a rest"},
        {songText("( C4&E4 )"), "t.song:5: 'C4&E4': a two-box row cannot be inside a held group"},
        {songText(""), "t.song:4: the melody is empty"},
        {songText("| |"), "t.song:4: the melody is empty"},
        {songText("C4", "C3&E3"), "t.song:7: 'C3&E3': two-box rows belong to the melody"},
        {songText("C4", "( C3 )"), "t.song:7: held groups belong to the melody"},
        {songText("C4 D4\nE4", "C3*2\nr C3"),
         "t.song:9: the accompaniment lasts 4 beats, longer than the melody (3 beats)"},
        {songText("C4", "", "title: T\nsinger: S\ntempo: fast\n"), "t.song:3: tempo 'fast'"},
        {songText("C4", "", "title: T\nsinger: S\ntempo: 0\n"), "t.song:3: tempo '0'"},
        {songText("C4", "", "title: T\nsinger: S\ncolour: red\n"),
         "t.song:3: unknown header 'colour:'"},
        {songText("C4", "", "title: T\nsinger: S\ntile: -1\n"), "t.song:3: tile '-1'"},
        {songText("C4", "", "title: T\nsinger: S\nstars: 1 2\n"), "t.song:3: stars '1 2'"},
        {songText("C4", "", "title: T\nsinger: S\nstars: 3 2 1\n"), "t.song:3: stars '3 2 1'"},
        {songText("C4", "", "title: T\nsinger: S\nspeed: quick\n"), "t.song:3: speed 'quick'"},
        {songText("C4", "", "title: T\nsinger: S\ntitle: U\n"),
         "t.song:3: 'title:' is given twice (first on line 1)"},
        {songText("C4", "", "title:\nsinger: S\ntempo: 60\n"), "t.song:1: 'title:' is empty"},
        {songText("C4", "", "title: T\nsinger: S\n\n"),
         "t.song:1: the song has no 'tempo:' header"},
        {songText("C4\ntempo: 90"), "t.song:6: the header 'tempo:' comes after a section"},
        {songText("C4\nchorus: D4"), "t.song:6: unknown section 'chorus:'"},
        {songText("C4\nmelody: D4"), "t.song:6: the section 'melody:' is given twice"},
        {"title: T\nsinger: S\ntempo: 60\nC4 D4\nmelody: C4\n",
         "t.song:4: notes before the first section"},
        // The first and last bars may be short (a pick-up); no bar may be long.
        {meter + "C4 | C4 D4 E4 F4 | C4 D4 E4 | C4*4 | C4",
         "t.song:6: bar 3 of the melody "
         "lasts 3 beats, but 'meter: 4' wants 4"},
        {meter + "C4*5 | C4*4", "t.song:6: bar 1 of the melody lasts 5 beats"},
        {meter + "C4*4 |\nC4*2 ( C4 D4 | E4 ) F4 | C4*4\naccomp:\nC3*4 | C3*4 | C3*3",
         "t.song:7: bar 3 of the melody lasts 2 beats"},
        {meter + "C4*4 | C4*4 | C4*4\naccomp:\nC3*4 | C3*2 | C3*4",
         "t.song:8: bar 2 of the accompaniment lasts 2 beats"},
    };
    for (const Case& c : cases) {
        const SongSource::Result result = SongSource::parse(c.text, "t.song");
        EXPECT_FALSE(result.song.has_value()) << c.text;
        EXPECT_THAT(result.problems, Contains(HasSubstr(c.problem))) << c.text;
    }
}

TEST(SongSourceTest, EveryMistakeOfAFileIsReportedInLineOrder) {
    const SongSource::Result result = SongSource::parse(
        "title: T\nsinger: S\ntempo: 120\nkey: C\nmelody:\nC4 X4\nD4 C4*y\n", "t.song");
    EXPECT_THAT(result.problems, ElementsAre(HasSubstr("t.song:4: unknown header 'key:'"),
                                             HasSubstr("t.song:6: 'X4' is not a note"),
                                             HasSubstr("t.song:7: bad duration '*y'")));
}

TEST(SongSourceTest, FineDurationsAddUpExactlyOrAreRefused) {
    // Thirds and sixths of a beat add up exactly, so the next row starts on the beat.
    std::string triplets;
    for (int i = 0; i < 12; ++i)
        triplets += "C4/3 C4/6 C4/6 ";
    EXPECT_EQ(parsed(songText(triplets + "D4")).melody.back().start, BeatCount(8));

    std::string tooFine;
    for (const char* d : {"/999999", "/999998", "/999997", "/999996", "/999995"})
        tooFine += std::string("C4") + d + " ";
    const SongSource::Result result = SongSource::parse(songText(tooFine), "t.song");
    ASSERT_FALSE(result.problems.empty());
    EXPECT_THAT(result.problems.front(), HasSubstr("too fine to add up exactly"));
}

}  // namespace
