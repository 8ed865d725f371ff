// A text that counts whole seconds down: started with n seconds it shows prefix + the ceiling
// of the time left + suffix, in real time (the global time scale does not touch it), tells its
// tick handler each time the shown number drops and its finish handler once when the time is
// up. It only counts while its object is active.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/tween/inline_function.h"
#include "engine/ui/text.h"

namespace tonkerel {

class CountDownText : public engine::Component {
public:
    using TickHandler = engine::InlineFunction<void(int)>;
    using FinishHandler = engine::InlineFunction<void()>;

    void setLabel(engine::Text* label) { label_ = label; }
    engine::Text* label() const { return label_; }
    void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    void setSuffix(std::string suffix) { suffix_ = std::move(suffix); }

    void startCount(int seconds, TickHandler onTick = nullptr, FinishHandler onFinish = nullptr);
    // Stops counting; the text keeps what it shows, so the owner can write its own.
    void stopCount() { counting_ = false; }
    // Ends the count without calling anything.
    void cancel() {
        running_ = counting_ = false;
        onTick_ = nullptr;
        onFinish_ = nullptr;
    }
    bool isCounting() const { return counting_; }
    double remaining() const { return remaining_; }

protected:
    void update() override;

private:
    void show(int value);

    engine::Text* label_ = nullptr;
    std::string prefix_;
    std::string suffix_;
    TickHandler onTick_;
    FinishHandler onFinish_;
    double remaining_ = 0.0;
    int shown_ = 0;
    bool counting_ = false;
    bool running_ = false;
    char digits_[16] = {};
};

}  // namespace tonkerel
