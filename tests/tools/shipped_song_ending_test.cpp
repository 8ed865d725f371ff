// Every shipped song ends on its tune: the last row's first box carries the tune's last note on
// top, and nothing else sounding there, its second box or the accompaniment, lies above it, or
// the ending sounds unresolved. Nor does the left hand ever start a note above the tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/shipped_songs.h"
#include "tools/level/song_source.h"

namespace {

using tonkerel::BeatCount;
using tonkerel::SongSource;

// The keys sounding in the last row above the top of its first box's last chord.
std::vector<int> keysAboveTheTune(const SongSource& song) {
    const SongSource::Row& last = song.melody.back();
    const std::vector<int>& final = last.parts.back().keys;
    const int tune = final.empty() ? 0 : *std::max_element(final.begin(), final.end());
    std::vector<int> above;
    for (int key : last.secondBox)
        if (key > tune) above.push_back(key);
    const auto& accomp = song.accompaniment;
    for (std::size_t i = 0; i < accomp.size(); ++i) {
        // A chord stops where the next one starts.
        BeatCount end = accomp[i].start + accomp[i].chord.beats;
        if (i + 1 < accomp.size() && accomp[i + 1].start < end) end = accomp[i + 1].start;
        if (end <= last.start) continue;
        for (int key : accomp[i].chord.keys)
            if (key > tune) above.push_back(key);
    }
    return above;
}

// The top key of the tune sounding at `time`: the part of the row under way (a held group's
// notes sound one after another; over a rest inside it the note before holds) and the row's
// second box. 0 before the first row.
int tuneTopAt(const SongSource& song, const BeatCount& time) {
    const auto after = std::upper_bound(
        song.melody.begin(), song.melody.end(), time,
        [](const BeatCount& at, const SongSource::Row& row) { return at < row.start; });
    if (after == song.melody.begin()) return 0;
    const SongSource::Row& row = *(after - 1);
    const std::vector<int>* keys = &row.parts.front().keys;
    BeatCount partStart = row.start;
    for (const SongSource::Chord& part : row.parts) {
        if (time < partStart) break;
        if (!part.keys.empty()) keys = &part.keys;
        partStart += part.beats;
    }
    int top = 0;
    for (int key : *keys)
        top = std::max(top, key);
    for (int key : row.secondBox)
        top = std::max(top, key);
    return top;
}

// The accompaniment's keys that start above the tune sounding at their time.
std::vector<int> accompanimentAboveTheTune(const SongSource& song) {
    std::vector<int> above;
    for (const SongSource::Accompaniment& chord : song.accompaniment) {
        const int top = tuneTopAt(song, chord.start);
        for (int key : chord.chord.keys)
            if (key > top) above.push_back(key);
    }
    return above;
}

SongSource parsed(const std::string& text) {
    SongSource::Result result = SongSource::parse(text, "test.song");
    EXPECT_TRUE(result.problems.empty());
    return result.song.value_or(SongSource{});
}

TEST(ShippedSongEnding, FindsWhatSoundsAboveTheLastNote) {
    const std::string head = "title: T\nsinger: S\ntempo: 100\n";
    struct Case {
        std::string body;
        std::vector<int> above;
    };
    const Case cases[] = {
        {"melody: C4 E4 C4*2\naccomp: C3*2 C3+G3+E4*2\n", {64}},
        {"melody: C4 E4 C4*2\naccomp: C3+E4*2 C3+G3*2\n", {}},
        {"melody: C4 E4 C4&E4+G4*2\naccomp: C3*4\n", {64, 67}},
        {"melody: C4 E4 C4&E3+G3*2\naccomp: C3*4\n", {}},
        {"melody: C4 E4 C4+G4*2\naccomp: C3*2 E3+C4*2\n", {}},
        {"melody: C4 E4 C4*2\naccomp: C3*3 E4\n", {64}},
    };
    for (const Case& c : cases) {
        const SongSource song = parsed(head + c.body);
        ASSERT_FALSE(song.melody.empty()) << c.body;
        EXPECT_EQ(keysAboveTheTune(song), c.above) << c.body;
    }
}

TEST(ShippedSongEnding, FindsTheLeftHandAboveTheTuneAnywhere) {
    const std::string head = "title: T\nsinger: S\ntempo: 100\n";
    struct Case {
        std::string body;
        std::vector<int> above;
    };
    const Case cases[] = {
        {"melody: E4 C4 G4*2\naccomp: C3 D4 E4 C3+E3\n", {62}},
        {"melody: ( E4 C4/2 r/2 ) G4*2\naccomp: C3 C4/2 D4/2 G4 C3\n", {62}},
        {"melody: C4&E4 G3 C4*2\naccomp: D4 F3 C3*2\n", {}},
        {"melody: C4 r G4*2\naccomp: C3 B3 F4 C3\n", {}},
    };
    for (const Case& c : cases) {
        const SongSource song = parsed(head + c.body);
        EXPECT_EQ(accompanimentAboveTheTune(song), c.above) << c.body;
    }
}

TEST(ShippedSongEnding, EverySongEndsWithTheTuneOnTop) {
    const auto songs = shippedsongs::all();
    ASSERT_FALSE(songs.empty());
    for (const shippedsongs::ShippedSong& song : songs) {
        ASSERT_TRUE(song.parsed.song) << song.file;
        std::ostringstream keys;
        for (int key : keysAboveTheTune(*song.parsed.song))
            keys << key << ' ';
        EXPECT_TRUE(keys.str().empty()) << song.file << ": above the tune: " << keys.str();
    }
}

TEST(ShippedSongEnding, NoSongsLeftHandStartsAboveTheTune) {
    const auto songs = shippedsongs::all();
    ASSERT_FALSE(songs.empty());
    for (const shippedsongs::ShippedSong& song : songs) {
        ASSERT_TRUE(song.parsed.song) << song.file;
        std::ostringstream keys;
        for (int key : accompanimentAboveTheTune(*song.parsed.song))
            keys << key << ' ';
        EXPECT_TRUE(keys.str().empty())
            << song.file << ": left hand above the tune: " << keys.str();
    }
}

}  // namespace
