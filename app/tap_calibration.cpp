#include "app/tap_calibration.h"

#include <cmath>

namespace tonkerel {

void TapCalibration::start(double firstClick) {
    firstClick_ = firstClick;
    count_ = 0;
    started_ = true;
}

bool TapCalibration::tap(double at) {
    if (!started_ || done()) return false;
    const double beats = std::round((at - firstClick_) / kInterval);
    if (beats < 0.0) return false;
    const double offset = at - clickAt(static_cast<int>(beats));
    if (std::fabs(offset) > kCatch) return false;
    offsets_[static_cast<std::size_t>(count_++)] = offset;
    return true;
}

double TapCalibration::mean() const {
    if (count_ == 0) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count_; ++i)
        sum += offsets_[static_cast<std::size_t>(i)];
    return sum / count_;
}

double TapCalibration::spread() const {
    if (count_ < 2) return 0.0;
    const double average = mean();
    double squares = 0.0;
    for (int i = 0; i < count_; ++i) {
        const double d = offsets_[static_cast<std::size_t>(i)] - average;
        squares += d * d;
    }
    return std::sqrt(squares / (count_ - 1));
}

}  // namespace tonkerel
