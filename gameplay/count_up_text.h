// A number text that runs from one value to another in whole steps, one step a frame, so the
// result's rank rolls up (or down) to its new value in about the time asked. It shows prefix +
// the number + suffix, the number with thousands separators when grouped. The step comes from
// the frame time when the run starts; a run that has nowhere to go shows its value next frame.
// The finish handler runs once, when the target is reached. Dialogs keep it on real time, so a
// stopped game does not freeze the roll. Depends on engine::Text and framework's TextFormat.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/tween/inline_function.h"
#include "engine/ui/text.h"

namespace tonkerel {

class CountUpText : public engine::Component {
public:
    using DoneHandler = engine::InlineFunction<void()>;

    // Thousands separators ("1,234"); set by the layout.
    bool grouped = false;

    void setLabel(engine::Text* label) { label_ = label; }
    engine::Text* label() const { return label_; }

    void startRun(double from, double to, float duration, DoneHandler onDone = nullptr);
    // Writes the label now; a run still going overwrites it next frame.
    void setText(std::string_view text);
    // Used from the next frame on.
    void setPrefix(std::string_view text);
    void setSuffic(std::string_view text);

    bool isRunning() const { return running_; }
    double current() const { return current_; }
    double target() const { return target_; }
    std::int32_t step() const { return step_; }

protected:
    void update() override;

private:
    static std::int32_t stepFor(double from, double to, float duration, float frameTime);
    void advance();
    void show();

    engine::Text* label_ = nullptr;
    double current_ = 0.0;
    double target_ = 0.0;
    std::int32_t step_ = 0;
    bool running_ = false;
    std::string prefix_;
    std::string suffix_;
    DoneHandler onDone_;
    // The shown text, rebuilt in place every frame.
    std::string text_;
};

}  // namespace tonkerel
