#include "gameplay/count_up_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "framework/text_format.h"

namespace tonkerel {
namespace {

// A run started before the first frame has no frame time yet; it paces itself at 60 a second.
constexpr float kNominalFrameTime = 1.0f / 60.0f;

std::int32_t clampedStep(double value) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) return 0;
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, lowest, highest)));
}

}  // namespace

std::int32_t CountUpText::stepFor(double from, double to, float duration, float frameTime) {
    const double distance = to - from;
    if (!(frameTime > 0.0f)) frameTime = kNominalFrameTime;
    // No time to run in: the whole way in one step.
    const double frames = static_cast<double>(duration) / static_cast<double>(frameTime);
    std::int32_t step = frames > 0.0 ? clampedStep(distance / frames) : clampedStep(distance);
    if (step == 0 && from != to) step = distance > 0.0 ? 1 : -1;
    return step;
}

void CountUpText::startRun(double from, double to, float duration, DoneHandler onDone) {
    current_ = from;
    target_ = to;
    step_ = stepFor(from, to, duration, engine().time().unscaledDeltaTime());
    running_ = true;
    onDone_ = std::move(onDone);
}

void CountUpText::setText(std::string_view text) {
    if (label_) label_->setText(text);
}

// Out of line: inlined with a literal into a new counter, GCC 12 takes the copy for an overlapping
// one at -O3 and stops the Release build.
void CountUpText::setPrefix(std::string_view text) {
    prefix_.assign(text);
}

void CountUpText::setSuffic(std::string_view text) {
    suffix_.assign(text);
}

void CountUpText::update() {
    if (running_) advance();
}

void CountUpText::advance() {
    const double step = step_;
    const bool onTheWay =
        (step_ > 0 && current_ < target_ - step) || (step_ < 0 && current_ > target_ - step);
    if (onTheWay) {
        current_ += step;
        show();
        return;
    }
    current_ = target_;
    running_ = false;
    show();
    // Moved out first: the handler may start the next run.
    DoneHandler done = std::move(onDone_);
    done();
}

void CountUpText::show() {
    if (!label_) return;
    text_.assign(prefix_);
    if (grouped) {
        // Short enough for the string's own buffer, so this does not allocate.
        text_ += TextFormat::ThousandsText(current_);
    } else {
        char digits[32];
        const std::to_chars_result written =
            std::to_chars(digits, digits + sizeof digits, current_);
        text_.append(digits, written.ptr);
    }
    text_ += suffix_;
    label_->setText(text_);
}

}  // namespace tonkerel
