#include "tools/level/song_source.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace tonkerel {
namespace {

constexpr int kLowestKey = 21;    // A0
constexpr int kHighestKey = 108;  // C8
constexpr std::size_t kMaxBoxesPerRow = 2;
constexpr std::string_view kSpace = " \t\r\v\f";

const char* const kHeaders[] = {"title", "singer", "tempo", "tile", "stars", "speed", "meter"};

struct Word {
    std::string text;
    int line = 0;
};

// One melody or accompaniment item as written: the boxes of a row (one chord each), or a rest.
struct Item {
    std::vector<std::vector<int>> boxes;
    BeatCount beats;
    bool rest = false;
};

std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(kSpace);
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

bool isSpace(char c) {
    return kSpace.find(c) != std::string_view::npos;
}

// A '#' that opens a word starts a comment; inside a word it is a sharp (F#4).
std::string_view withoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

bool isHeader(std::string_view label) {
    return std::find(std::begin(kHeaders), std::end(kHeaders), label) != std::end(kHeaders);
}

std::string quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        pieces.push_back(text.substr(begin, end - begin));
        if (end == std::string_view::npos) return pieces;
        begin = end + 1;
    }
}

// The piano key of "C4", "F#3", "Bb2"; or nothing with the reason.
std::optional<int> pitchKey(std::string_view text, std::string& error) {
    static const std::map<char, int> kSemitone = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                  {'G', 7}, {'A', 9}, {'B', 11}};
    const auto letter = text.empty() ? kSemitone.end() : kSemitone.find(text[0]);
    if (letter == kSemitone.end()) {
        const char upper = text.empty() ? '\0' : static_cast<char>(std::toupper(text[0]));
        if (kSemitone.count(upper) != 0) {
            error = quoted(text) + ": pitches are written with a capital letter (" +
                    std::string(1, upper) + std::string(text.substr(1)) + ")";
        } else {
            error = quoted(text) +
                    " is not a note: a pitch is a letter C to B, an optional # or b, and an "
                    "octave (C4, F#3, Bb2), and a rest is r";
        }
        return std::nullopt;
    }
    std::size_t at = 1;
    int shift = 0;
    if (at < text.size() && (text[at] == '#' || text[at] == 'b')) {
        shift = text[at] == '#' ? 1 : -1;
        ++at;
    }
    const std::string_view octave = text.substr(at);
    const bool digits = !octave.empty() && octave.size() <= 2 &&
                        std::all_of(octave.begin(), octave.end(), [](char c) {
                            return std::isdigit(static_cast<unsigned char>(c));
                        });
    if (!digits) {
        error = quoted(text) + ": a pitch needs an octave number after its letter (" +
                std::string(text.substr(0, at)) + "4)";
        return std::nullopt;
    }
    const int key = (std::stoi(std::string(octave)) + 1) * 12 + letter->second + shift;
    if (key < kLowestKey || key > kHighestKey) {
        error = quoted(text) + " is outside the piano (A0 to C8)";
        return std::nullopt;
    }
    return key;
}

// The beats of a duration suffix ("", "*2", "/2", "*1.5", "*3/2"); or nothing with the reason.
std::optional<BeatCount> suffixBeats(std::string_view suffix, std::string_view word,
                                     std::string& error) {
    if (suffix.find_first_of("+&") != std::string_view::npos) {
        error = quoted(word) + ": the duration goes after the last note (C4+E4*2, C4&G4*2)";
        return std::nullopt;
    }
    BeatCount beats{1};
    bool seenTimes = false;
    bool seenOver = false;
    std::size_t at = 0;
    while (at < suffix.size()) {
        const char op = suffix[at];
        const std::size_t next = suffix.find_first_of("*/", at + 1);
        const std::string_view number = suffix.substr(at + 1, next - at - 1);
        const std::optional<BeatCount> value = BeatCount::parse(number);
        bool& seen = op == '*' ? seenTimes : seenOver;
        if (!value || seen || (op == '/' && value->numerator() == 0)) {
            error = "bad duration " + quoted(suffix) + " in " + quoted(word) +
                    ": write *N for N beats and /N for a beat divided by N (*2, *1.5, /2)";
            return std::nullopt;
        }
        seen = true;
        beats = op == '*' ? beats * *value : beats / *value;
        at = next == std::string_view::npos ? suffix.size() : next;
    }
    if (beats.numerator() == 0) {
        error = quoted(word) + ": a duration must be longer than nothing";
        return std::nullopt;
    }
    return beats;
}

// "C4", "C4+E4*2", "C4&G4/2", "r*2"; or nothing with the reason.
std::optional<Item> parseItem(std::string_view word, std::string& error) {
    const std::size_t durationAt = word.find_first_of("*/");
    const std::string_view notes = word.substr(0, durationAt);
    if (notes.empty()) {
        error = quoted(word) + ": a duration must follow a note or a rest (C4*2, r/2)";
        return std::nullopt;
    }
    const std::optional<BeatCount> beats = suffixBeats(
        durationAt == std::string_view::npos ? "" : word.substr(durationAt), word, error);
    if (!beats) return std::nullopt;
    Item item;
    item.beats = *beats;
    if (notes == "r") {
        item.rest = true;
        return item;
    }
    for (const std::string_view box : split(notes, '&')) {
        std::vector<int> keys;
        for (const std::string_view pitch : split(box, '+')) {
            if (pitch == "r") {
                error = quoted(word) + ": a rest stands alone, not in a chord or a two-box row";
                return std::nullopt;
            }
            if (pitch.empty()) {
                error = quoted(word) + ": a note is missing around '+' or '&'";
                return std::nullopt;
            }
            const std::optional<int> key = pitchKey(pitch, error);
            if (!key) return std::nullopt;
            keys.push_back(*key);
        }
        item.boxes.push_back(std::move(keys));
    }
    return item;
}

// Splits a section's text into words; '|', '(' and ')' are words of their own.
void appendWords(std::string_view text, int line, std::vector<Word>& words) {
    std::string current;
    const auto flush = [&]() {
        if (!current.empty()) words.push_back({std::move(current), line});
        current.clear();
    };
    for (const char c : text) {
        if (isSpace(c)) {
            flush();
        } else if (c == '|' || c == '(' || c == ')') {
            flush();
            words.push_back({std::string(1, c), line});
        } else {
            current += c;
        }
    }
    flush();
}

// Bars as they are closed by '|' (and the last one by the end), for the `meter:` check.
class BarRuler {
public:
    // A bar line at `now`. Empty bars (a leading '|', or "| |") are not bars.
    void barLine(const BeatCount& now) {
        if (now > barStart_) bars_.push_back({now - barStart_, barLine_});
        barStart_ = now;
        barLine_ = 0;
    }
    // Something that takes time begins at this line.
    void item(int line) {
        if (barLine_ == 0) barLine_ = line;
    }
    // The first and last bars may be shorter than the meter: a pick-up and the bar it
    // completes. Every other bar lasts exactly `meter` beats.
    void check(const BeatCount& end, const BeatCount& meter, const char* section,
               const std::function<void(int, const std::string&)>& problem) {
        barLine(end);
        for (std::size_t i = 0; i < bars_.size(); ++i) {
            const BeatCount& beats = bars_[i].beats;
            const bool shortAllowed = i == 0 || i + 1 == bars_.size();
            if (beats == meter || (beats < meter && shortAllowed)) continue;
            problem(bars_[i].line, "bar " + std::to_string(i + 1) + " of the " + section +
                                       " lasts " + beats.text() + " beats, but 'meter: " +
                                       meter.text() + "' wants " + meter.text());
        }
    }

private:
    struct Bar {
        BeatCount beats;
        int line = 0;
    };
    std::vector<Bar> bars_;
    BeatCount barStart_;
    int barLine_ = 0;
};

class Parser {
public:
    explicit Parser(const std::string& fileName) : fileName_(fileName) {}

    SongSource::Result run(const std::string& text) {
        // Some editors open a UTF-8 file with a byte order mark; it is not part of the text.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        std::istringstream lines(
            text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line))
            readLine(line, ++number);
        checkHeaders();
        readMelody();
        readAccompaniment();
        SongSource::Result result;
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [line, message] : problems_)
            result.problems.push_back(fileName_ + ":" + std::to_string(line) + ": " + message);
        song_.lines = headerLines_;
        if (result.problems.empty()) result.song = std::move(song_);
        return result;
    }

private:
    enum class Section { None, Melody, Accompaniment };

    void problem(int line, const std::string& message) { problems_.emplace_back(line, message); }

    void readLine(std::string_view raw, int number) {
        const std::string_view line = trimmed(withoutComment(raw));
        if (line.empty()) return;
        const std::size_t colon = line.find(':');
        const std::size_t firstSpace = line.find_first_of(kSpace);
        if (colon == std::string_view::npos || colon > firstSpace) {
            readContent(line, number);
            return;
        }
        const std::string label(trimmed(line.substr(0, colon)));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (label == "melody" || label == "accomp") {
            startSection(label == "melody" ? Section::Melody : Section::Accompaniment, label,
                         number);
            if (!value.empty()) readContent(value, number);
            return;
        }
        if (!isHeader(label)) {
            if (section_ == Section::None) {
                problem(number, "unknown header " + quoted(label + ":") +
                                    ": the headers are title, singer, tempo, tile, stars, speed "
                                    "and meter");
            } else {
                problem(number, "unknown section " + quoted(label + ":") +
                                    ": the sections are 'melody:' and 'accomp:'");
            }
            return;
        }
        if (section_ != Section::None) {
            problem(number, "the header " + quoted(label + ":") +
                                " comes after a section: headers go before the first section");
            return;
        }
        const auto [earlier, added] = headerLines_.emplace(label, number);
        if (!added) {
            problem(number, quoted(label + ":") + " is given twice (first on line " +
                                std::to_string(earlier->second) + ")");
            return;
        }
        readHeader(label, value, number);
    }

    void startSection(Section section, const std::string& label, int number) {
        const auto [earlier, added] = headerLines_.emplace(label, number);
        if (!added) {
            problem(number, "the section " + quoted(label + ":") +
                                " is given twice (first on line " +
                                std::to_string(earlier->second) + ")");
            section_ = Section::None;
            ignoreContent_ = true;
            return;
        }
        section_ = section;
        ignoreContent_ = false;
    }

    void readContent(std::string_view text, int number) {
        if (ignoreContent_) return;
        if (section_ == Section::None) {
            if (!notesBeforeSection_) {
                problem(number, "notes before the first section: begin them with 'melody:'");
            }
            notesBeforeSection_ = true;
            return;
        }
        appendWords(text, number, section_ == Section::Melody ? melodyWords_ : accompWords_);
    }

    void readHeader(const std::string& label, std::string_view value, int number) {
        if (label == "title" || label == "singer") {
            if (value.empty()) problem(number, quoted(label + ":") + " is empty");
            (label == "title" ? song_.title : song_.singer) = std::string(value);
        } else if (label == "tempo") {
            const std::optional<BeatCount> tempo = BeatCount::parse(value);
            if (!tempo || tempo->numerator() == 0) {
                problem(number, "tempo " + quoted(value) +
                                    ": write the beats per minute as a number above 0 (120)");
            } else {
                song_.tempo = tempo->toDouble();
            }
        } else if (label == "tile" || label == "meter") {
            const std::optional<BeatCount> beats = BeatCount::parse(value);
            if (!beats || beats->numerator() == 0) {
                problem(number, label + " " + quoted(value) +
                                    ": write a number of beats above 0 (1, 1/2, 2, 1.5)");
            } else if (label == "tile") {
                song_.tile = *beats;
            } else {
                song_.meter = *beats;
            }
        } else if (label == "stars") {
            readStars(value, number);
        } else {
            readSpeed(value, number);
        }
    }

    void readStars(std::string_view value, int number) {
        if (value == "auto") return;
        std::string spaced(value);
        std::replace(spaced.begin(), spaced.end(), ',', ' ');
        std::istringstream in(spaced);
        std::vector<std::string> scores;
        for (std::string score; in >> score;)
            scores.push_back(score);
        std::array<int, 3> stars{};
        bool good = scores.size() == stars.size();
        for (std::size_t i = 0; good && i < stars.size(); ++i) {
            const std::optional<BeatCount> score = BeatCount::parse(scores[i]);
            good = score && score->denominator() == 1 && score->numerator() < 1'000'000 &&
                   (i == 0 || score->numerator() >= stars[i - 1]);
            if (good) stars[i] = static_cast<int>(score->numerator());
        }
        if (!good) {
            problem(number, "stars " + quoted(value) +
                                ": write 'auto' or three whole scores, each at least the one "
                                "before (30 60 180)");
            return;
        }
        song_.stars = stars;
    }

    void readSpeed(std::string_view value, int number) {
        const std::string text(value);
        char* end = nullptr;
        const double speed = text.empty() ? 0 : std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(speed) ||
            std::fabs(speed) > 100) {
            problem(number, "speed " + quoted(value) +
                                ": write the extra speed as a number between -100 and 100 (0.5)");
            return;
        }
        song_.extraSpeed = speed;
    }

    void checkHeaders() {
        for (const char* required : {"title", "singer", "tempo"}) {
            if (headerLines_.count(required) == 0) {
                problem(1, "the song has no " + quoted(std::string(required) + ":") + " header");
            }
        }
    }

    // Applies `step` to every item word, with the bars and the error handling both sections
    // share; '(' and ')' go to `bracket`.
    template <typename Step, typename Bracket>
    void walk(const std::vector<Word>& words, BarRuler& bars, Step step, Bracket bracket) {
        for (const Word& word : words) {
            try {
                if (word.text == "|") {
                    bars.barLine(now_);
                } else if (word.text == "(" || word.text == ")") {
                    bracket(word);
                } else {
                    std::string error;
                    const std::optional<Item> item = parseItem(word.text, error);
                    if (!item) {
                        problem(word.line, error);
                        barsUsable_ = false;
                        continue;
                    }
                    bars.item(word.line);
                    step(word, *item);
                    now_ += item->beats;
                }
            } catch (const std::overflow_error&) {
                problem(word.line,
                        quoted(word.text) + ": the durations are too fine to add up exactly");
                barsUsable_ = false;
            }
        }
    }

    void readMelody() {
        now_ = BeatCount();
        barsUsable_ = true;
        BarRuler bars;
        std::optional<SongSource::Row> group;
        const auto step = [&](const Word& word, const Item& item) {
            if (group) {
                addToGroup(*group, word, item);
            } else if (item.rest) {
                restAfterRow(word, item);
            } else {
                addRow(word, item);
            }
        };
        const auto bracket = [&](const Word& word) {
            if (word.text == "(") {
                if (group) {
                    problem(word.line, "a held group cannot hold another one");
                    return;
                }
                group = SongSource::Row{};
                group->held = true;
                group->start = now_;
                group->line = word.line;
                return;
            }
            if (!group) {
                problem(word.line, "')' closes no held group");
            } else if (group->parts.empty()) {
                problem(word.line, "the held group is empty");
            } else {
                song_.melody.push_back(std::move(*group));
            }
            group.reset();
        };
        walk(melodyWords_, bars, step, bracket);
        if (group) problem(group->line, "the held group '(' is never closed with ')'");
        const bool written = std::any_of(melodyWords_.begin(), melodyWords_.end(),
                                         [](const Word& word) { return word.text != "|"; });
        if (!written) {
            const auto melodyLine = headerLines_.find("melody");
            problem(melodyLine == headerLines_.end() ? 1 : melodyLine->second,
                    "the melody is empty: the song has no box to play");
        }
        melodyLength_ = now_;
        if (song_.meter && barsUsable_) checkBars(bars, "melody");
    }

    void addToGroup(SongSource::Row& group, const Word& word, const Item& item) {
        if (item.boxes.size() > 1) {
            problem(word.line, quoted(word.text) + ": a two-box row cannot be inside a held group");
            return;
        }
        if (item.rest && group.parts.empty()) {
            problem(word.line, "a held group starts with a note, not a rest");
            return;
        }
        group.parts.push_back({item.rest ? std::vector<int>{} : item.boxes.front(), item.beats});
    }

    void restAfterRow(const Word& word, const Item& item) {
        if (song_.melody.empty()) {
            problem(word.line,
                    "the melody starts with a rest: a rest lengthens the box before it, and "
                    "there is none");
            return;
        }
        song_.melody.back().rest += item.beats;
    }

    void addRow(const Word& word, const Item& item) {
        if (item.boxes.size() > kMaxBoxesPerRow) {
            problem(word.line, quoted(word.text) + ": a row has at most two boxes");
            return;
        }
        SongSource::Row row;
        row.parts.push_back({item.boxes.front(), item.beats});
        if (item.boxes.size() == 2) row.secondBox = item.boxes.back();
        row.start = now_;
        row.line = word.line;
        song_.melody.push_back(std::move(row));
    }

    void readAccompaniment() {
        now_ = BeatCount();
        barsUsable_ = true;
        BarRuler bars;
        int firstTooLate = 0;
        const auto step = [&](const Word& word, const Item& item) {
            if (item.boxes.size() > 1) {
                problem(word.line, quoted(word.text) +
                                       ": two-box rows belong to the melody; the "
                                       "accompaniment plays chords (C3+G3)");
                return;
            }
            if (now_ + item.beats > melodyLength_ && firstTooLate == 0) firstTooLate = word.line;
            if (item.rest) return;
            song_.accompaniment.push_back({{item.boxes.front(), item.beats}, now_, word.line});
        };
        const auto bracket = [&](const Word& word) {
            problem(word.line, "held groups belong to the melody, not to the accompaniment");
        };
        walk(accompWords_, bars, step, bracket);
        if (firstTooLate != 0 && !song_.melody.empty()) {
            problem(firstTooLate, "the accompaniment lasts " + now_.text() +
                                      " beats, longer than the melody (" + melodyLength_.text() +
                                      " beats)");
        }
        if (song_.meter && barsUsable_) checkBars(bars, "accompaniment");
    }

    void checkBars(BarRuler& bars, const char* section) {
        try {
            bars.check(now_, *song_.meter, section,
                       [this](int line, const std::string& message) { problem(line, message); });
        } catch (const std::overflow_error&) {
            problem(1,
                    std::string("the bars of the ") + section + " are too finely divided to check");
        }
    }

    std::string fileName_;
    SongSource song_;
    std::vector<std::pair<int, std::string>> problems_;
    std::map<std::string, int> headerLines_;
    Section section_ = Section::None;
    bool ignoreContent_ = false;
    bool notesBeforeSection_ = false;
    std::vector<Word> melodyWords_;
    std::vector<Word> accompWords_;
    BeatCount now_;
    BeatCount melodyLength_;
    bool barsUsable_ = true;
};

}  // namespace

BeatCount SongSource::Row::sounding() const {
    BeatCount total;
    for (const Chord& part : parts)
        total += part.beats;
    return total;
}

BeatCount SongSource::length() const {
    return melody.empty() ? BeatCount() : melody.back().start + melody.back().span();
}

SongSource::Result SongSource::parse(const std::string& text, const std::string& fileName) {
    return Parser(fileName).run(text);
}

}  // namespace tonkerel
