#include "gameplay/count_down_text.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"

namespace tonkerel {

void CountDownText::startCount(int seconds, TickHandler onTick, FinishHandler onFinish) {
    onTick_ = std::move(onTick);
    onFinish_ = std::move(onFinish);
    remaining_ = seconds;
    counting_ = true;
    running_ = true;
    show(seconds);
}

void CountDownText::update() {
    if (!running_) return;
    remaining_ -= engine().time().unscaledDeltaTime();
    const int ceiling = static_cast<int>(std::ceil(remaining_ - 1e-9));
    if (ceiling < shown_ && ceiling >= 0) {
        if (counting_) show(ceiling);
        shown_ = ceiling;
        onTick_(ceiling);
    }
    if (remaining_ < 0.0) {
        running_ = false;
        counting_ = false;
        // Moved out first: the handler may start the next count.
        FinishHandler finished = std::move(onFinish_);
        finished();
    }
}

void CountDownText::show(int value) {
    shown_ = value;
    if (!label_) return;
    std::snprintf(digits_, sizeof digits_, "%d", value);
    if (prefix_.empty() && suffix_.empty()) {
        label_->setText(digits_);
        return;
    }
    label_->setText(prefix_ + digits_ + suffix_);
}

}  // namespace tonkerel
