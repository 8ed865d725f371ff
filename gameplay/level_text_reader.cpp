#include "gameplay/level_text_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "framework/json_util.h"
#include "gameplay/level_data.h"
#include "gameplay/level_limits.h"

namespace tonkerel {
namespace {

using Json = nlohmann::json;

bool fitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// from_chars takes no leading '+', which a hand-written level may well carry.
std::string_view withoutPlus(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// A whole number written as text ("12", "-3"); anything else, or out of range, reads 0.
int parseWholeNumber(std::string_view text) {
    text = withoutPlus(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// Reals that do not fit a float (1e300, inf, nan) read 0 like any other unreadable number.
float finiteFloat(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return 0;
    return static_cast<float>(value);
}

float parseReal(std::string_view text) {
    text = withoutPlus(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return finiteFloat(value);
}

// The game reads an integer by parsing the value's text as a whole number, so 12.0 and 2.5
// (whose text has a point) read 0, as do bools, nulls, objects and arrays.
int readInt(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(number)
                   : 0;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return fitsInt(number) ? static_cast<int>(number) : 0;
    }
    if (value.is_string()) return parseWholeNumber(value.get_ref<const std::string&>());
    return 0;
}

float readReal(const Json& value) {
    if (value.is_number()) return finiteFloat(value.get<double>());
    if (value.is_string()) return parseReal(value.get_ref<const std::string&>());
    return 0;
}

std::optional<std::string> readText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    return std::nullopt;
}

// What stands for an object or array given where a number or text belongs: it reads 0 or
// no value, whatever it holds.
const Json& containerValue() {
    static const Json empty = Json::array();
    return empty;
}

// Where the parser is: the element kinds of the level, Skip inside anything the level does
// not read, Name inside a segment's "segment_name" (kept as written).
enum class Frame { Root, Track, Segment, Rows, Row, Cell, Notes, Note, Skip, Name };

// The parser's events, turned into records as they come.
class Handler {
public:
    Handler(const std::string& levelId, LevelData& level) : levelId_(levelId), level_(level) {}

    bool null() { return scalar(Json()); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(std::int64_t value) { return scalar(Json(value)); }
    bool number_unsigned(std::uint64_t value) { return scalar(Json(value)); }
    bool number_float(double value, const std::string&) { return scalar(Json(value)); }
    bool string(std::string& value) { return scalar(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return start(true); }
    bool start_array(std::size_t) { return start(false); }
    bool end_object() { return end(); }
    bool end_array() { return end(); }

    bool key(std::string& key) {
        if (!frames_.empty() && frames_.back() == Frame::Name) {
            nameKey_ = std::move(key);
        } else {
            key_ = std::move(key);
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        error_ = error.what();
        return false;
    }

    const std::string& error() const { return error_; }

    // The fields taken from the whole file once it has been read.
    void finish(std::vector<std::string>* warnings) {
        warnings_ = warnings;
        const int defaults[] = {LevelData::kDefaultScoreStar1, LevelData::kDefaultScoreStar2,
                                LevelData::kDefaultScoreStar3};
        int* stars[] = {&level_.scoreStar1, &level_.scoreStar2, &level_.scoreStar3};
        for (int i = 0; i < 3; ++i)
            *stars[i] = starGiven_[i] ? *stars[i] : defaults[i];
        if (notObject_) warn("the file is not a JSON object");
        warnSkipped(skippedSegments_, "segments that are not objects");
        warnSkipped(skippedRows_, "rows that are not arrays");
        warnSkipped(skippedCells_, "cells that are not objects");
        warnSkipped(skippedNotes_, "notes that are not objects");
        warnSkipped(notLists_, "lists that are not arrays (read as empty)");
    }

private:
    Frame top() const { return frames_.back(); }

    bool push(Frame frame) {
        frames_.push_back(frame);
        if (frames_.size() <= static_cast<std::size_t>(JsonUtil::kMaxDepth)) return true;
        error_ = "JSON nested deeper than " + std::to_string(JsonUtil::kMaxDepth) + " levels";
        return false;
    }

    // Counts what a list's growth takes before it grows (by doubling, as the library's lists
    // do), so a list past the limit is never allocated; false then.
    template <class T>
    bool append(std::vector<T>& list) {
        if (list.size() == list.capacity() &&
            !spend(std::max<std::size_t>(list.capacity(), 1) * sizeof(T))) {
            return false;
        }
        if constexpr (std::is_same_v<T, NoteInfo>) {
            list.emplace_back(0, 0, 0.0f, 0.0f);
        } else {
            list.emplace_back();
        }
        return true;
    }

    bool spend(std::size_t bytes) {
        recordBytes_ += bytes;
        if (recordBytes_ <= LevelLimits::kMostRecordBytes) return true;
        error_ = "its records would take over " +
                 std::to_string(LevelLimits::kMostRecordBytes >> 20) +
                 " MiB, more than any level the game can play";
        return false;
    }

    bool scalar(Json value) {
        if (frames_.empty()) {
            notObject_ = true;
            return true;
        }
        switch (top()) {
            case Frame::Root:
                rootValue(value);
                return true;
            case Frame::Segment:
                segmentValue(value);
                return true;
            case Frame::Cell:
                cellValue(value);
                return true;
            case Frame::Note:
                noteValue(value);
                return true;
            case Frame::Track:
                ++skippedSegments_;
                return true;
            case Frame::Rows:
                ++skippedRows_;
                return true;
            case Frame::Row:
                ++skippedCells_;
                return true;
            case Frame::Notes:
                ++skippedNotes_;
                return true;
            case Frame::Name:
                return nameValue(std::move(value)) != nullptr;
            case Frame::Skip:
                return true;
        }
        return true;
    }

    bool start(bool object) {
        if (frames_.empty()) {
            if (!object) notObject_ = true;
            return push(object ? Frame::Root : Frame::Skip);
        }
        switch (top()) {
            case Frame::Root:
                if (key_ == "track_1") return startList(object, level_.segments, Frame::Track);
                rootValue(containerValue());
                return push(Frame::Skip);
            case Frame::Track:
                if (!object) return skip(skippedSegments_);
                if (!append(level_.segments)) return false;
                segment_ = &level_.segments.back();
                return push(Frame::Segment);
            case Frame::Segment:
                if (key_ == "notes") return startList(object, segment_->rows, Frame::Rows);
                if (key_ == "segment_name") return startName(object);
                segmentValue(containerValue());
                return push(Frame::Skip);
            case Frame::Rows:
                if (object) return skip(skippedRows_);
                if (!append(segment_->rows)) return false;
                row_ = &segment_->rows.back();
                return push(Frame::Row);
            case Frame::Row:
                if (!object) return skip(skippedCells_);
                if (!append(*row_)) return false;
                cell_ = &row_->back();
                return push(Frame::Cell);
            case Frame::Cell:
                if (key_ == "notes" || key_ == "extra_notes") {
                    extra_ = key_ == "extra_notes";
                    notes_ = extra_ ? &cell_->extraNotes : &cell_->notes;
                    return startList(object, *notes_, Frame::Notes);
                }
                cellValue(containerValue());
                return push(Frame::Skip);
            case Frame::Notes:
                if (!object) return skip(skippedNotes_);
                if (!append(*notes_)) return false;
                note_ = &notes_->back();
                return push(Frame::Note);
            case Frame::Note:
                noteValue(containerValue());
                return push(Frame::Skip);
            case Frame::Name: {
                Json* inner = nameValue(object ? Json::object() : Json::array());
                if (!inner) return false;
                names_.push_back(inner);
                return push(Frame::Name);
            }
            case Frame::Skip:
                return push(Frame::Skip);
        }
        return true;
    }

    bool end() {
        const Frame ended = top();
        frames_.pop_back();
        if (ended == Frame::Name) {
            names_.pop_back();
            if (names_.empty()) segment_->segmentName = std::move(name_);
        } else if (ended == Frame::Segment) {
            // A segment's speed may come after its rows; every cell carries it.
            for (LevelRow& row : segment_->rows) {
                for (LevelCell& cell : row)
                    cell.speed = segment_->speed;
            }
        }
        return true;
    }

    // A list key: of a key given twice the last counts, so the list starts again; anything
    // but an array reads as an empty list.
    template <class T>
    bool startList(bool object, std::vector<T>& list, Frame frame) {
        list.clear();
        if (!object) return push(frame);
        ++notLists_;
        return push(Frame::Skip);
    }

    bool skip(int& count) {
        ++count;
        return push(Frame::Skip);
    }

    bool startName(bool object) {
        name_ = object ? Json::object() : Json::array();
        names_.assign(1, &name_);
        return push(Frame::Name);
    }

    // Adds a value to the segment name being built; where it went, or nothing over the limit.
    Json* nameValue(Json value) {
        const std::size_t text = value.is_string() ? value.get_ref<const std::string&>().size() : 0;
        if (!spend(sizeof(Json) + sizeof(std::string) + nameKey_.size() + text)) return nullptr;
        Json& parent = *names_.back();
        if (parent.is_object()) {
            Json& slot = parent[nameKey_];
            slot = std::move(value);
            return &slot;
        }
        parent.push_back(std::move(value));
        return &parent.back();
    }

    void rootValue(const Json& value) {
        if (key_ == "min_length") {
            level_.minLength = readInt(value);
        } else if (key_ == "max_length") {
            level_.maxLength = readInt(value);
        } else if (key_ == "songName") {
            level_.songName = readText(value);
        } else if (key_ == "singer") {
            level_.singer = readText(value);
        } else if (key_ == "num_note") {
            level_.numNote = readInt(value);
        } else if (key_ == "speed_offset") {
            level_.speedOffset = readReal(value);
        } else if (key_ == "track_1") {
            level_.segments.clear();
            ++notLists_;
        } else {
            rootStar(value);
        }
    }

    // A null threshold takes its default, as an absent one does.
    void rootStar(const Json& value) {
        int* stars[] = {&level_.scoreStar1, &level_.scoreStar2, &level_.scoreStar3};
        for (int i = 0; i < 3; ++i) {
            if (key_ != "score_star_" + std::to_string(i + 1)) continue;
            starGiven_[i] = !value.is_null();
            *stars[i] = readInt(value);
        }
    }

    void segmentValue(const Json& value) {
        if (key_ == "start_time") {
            segment_->startTime = readInt(value);
        } else if (key_ == "end_time") {
            segment_->endTime = readInt(value);
        } else if (key_ == "speed") {
            segment_->speed = readReal(value);
        } else if (key_ == "offset_time") {
            segment_->offsetTime = readInt(value);
        } else if (key_ == "segment_name") {
            segment_->segmentName = value;
        } else if (key_ == "notes") {
            segment_->rows.clear();
            ++notLists_;
        }
    }

    void cellValue(const Json& value) {
        if (key_ == "num") {
            cell_->num = readInt(value);
        } else if (key_ == "length") {
            cell_->length = readReal(value);
        } else if (key_ == "size_y") {
            cell_->sizeY = readReal(value);
        } else if (key_ == "notes") {
            cell_->notes.clear();
            ++notLists_;
        } else if (key_ == "extra_notes") {
            cell_->extraNotes.clear();
            ++notLists_;
        }
    }

    // Main-track notes get offsetTime 0 whatever the file says; only extra notes carry one.
    void noteValue(const Json& value) {
        if (key_ == "note_id") {
            note_->noteId = readInt(value);
        } else if (key_ == "start_time") {
            note_->startTime = readReal(value);
        } else if (key_ == "vol") {
            note_->vol = readInt(value);
        } else if (key_ == "length") {
            note_->noteLength = readReal(value);
        } else if (key_ == "sub_size_y") {
            note_->sizeY = readReal(value);
        } else if (key_ == "offset_time" && extra_) {
            note_->offsetTime = readInt(value);
        }
    }

    void warnSkipped(int count, const char* what) {
        if (count > 0) warn("skipped " + std::to_string(count) + " " + what);
    }

    void warn(const std::string& text) {
        const std::string line = "Level " + levelId_ + ": " + text;
        if (warnings_) {
            warnings_->push_back(line);
        } else {
            engine::Log::warning(line);
        }
    }

    const std::string& levelId_;
    LevelData& level_;
    std::vector<Frame> frames_;
    std::string key_;
    std::string error_;
    // The records being filled; each stays put while the ones inside it are read.
    LevelSegment* segment_ = nullptr;
    LevelRow* row_ = nullptr;
    LevelCell* cell_ = nullptr;
    std::vector<NoteInfo>* notes_ = nullptr;
    NoteInfo* note_ = nullptr;
    bool extra_ = false;
    // The segment name being built, and the open arrays and objects inside it.
    Json name_;
    std::vector<Json*> names_;
    std::string nameKey_;
    bool starGiven_[3] = {false, false, false};
    bool notObject_ = false;
    std::size_t recordBytes_ = 0;
    std::vector<std::string>* warnings_ = nullptr;
    int skippedSegments_ = 0;
    int skippedRows_ = 0;
    int skippedCells_ = 0;
    int skippedNotes_ = 0;
    int notLists_ = 0;
};

}  // namespace

bool LevelTextReader::read(std::string_view expandedText, const std::string& levelId,
                           LevelData& level, std::string& error,
                           std::vector<std::string>* warnings) {
    LevelData read;
    Handler handler(levelId, read);
    if (!Json::sax_parse(expandedText.begin(), expandedText.end(), &handler)) {
        error = handler.error();
        return false;
    }
    handler.finish(warnings);
    level = std::move(read);
    return true;
}

}  // namespace tonkerel
