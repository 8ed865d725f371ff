#include "engagement/rating_prompt.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "progress/progress_store.h"

namespace tonkerel {

void RatingPrompt::start() {
    ShowLikeQuestion();
}

void RatingPrompt::setStep(const char* message, const char* first, Action firstAction,
                           const char* second, Action secondAction) {
    if (parts_.message) parts_.message->setText(message);
    if (parts_.firstLabel) parts_.firstLabel->setText(first);
    if (parts_.secondLabel) parts_.secondLabel->setText(second);
    // Each step answers with its own actions only.
    if (parts_.firstButton) {
        parts_.firstButton->onClick.removeAllListeners();
        parts_.firstButton->onClick.addListener([this, firstAction] { (this->*firstAction)(); });
    }
    if (parts_.secondButton) {
        parts_.secondButton->onClick.removeAllListeners();
        parts_.secondButton->onClick.addListener([this, secondAction] { (this->*secondAction)(); });
    }
}

void RatingPrompt::ShowLikeQuestion() {
    setStep("Enjoying this game?", "Yes!", &RatingPrompt::ShowLike, "Not really",
            &RatingPrompt::NotRate);
}

void RatingPrompt::ShowLike() {
    setStep("How about a rating on ChPlay, then?", "Ok, sure", &RatingPrompt::RateNow, "No, thanks",
            &RatingPrompt::RemindLater);
    ReShow();
    tell("like");
}

void RatingPrompt::showUnlike() {
    setStep("Would you mind giving us some feedback?", "Ok, sure", &RatingPrompt::RateNow,
            "No, thanks", &RatingPrompt::RemindLater);
    ReShow();
}

bool RatingPrompt::isRated() const {
    return ProgressStore(engine()).getInt(kRatedKey, 0) == 1;
}

void RatingPrompt::RandomShow() {
    const bool rated = isRated();
    engine::Log::info(std::string(" Is rate ") + (rated ? "True" : "False"));
    if (rated || engine().random().range(0, 3) != 0) {
        tell("passed");
        return;
    }
    ShowLikeQuestion();
    showPopup();
    tell("shown");
}

void RatingPrompt::RateNow() {
    hidePopup();
    if (!openUrl || !openUrl(storePage))
        engine::Log::warning("Could not open the store page: " + storePage);
    ProgressStore(engine()).setInt(kRatedKey, 1);
    tell("rate");
}

void RatingPrompt::NotRate() {
    hidePopup();
    tell("notRate");
}

void RatingPrompt::RemindLater() {
    // The phone build quits from its main scene here; on the desktop the prompt only closes.
    hidePopup();
    tell("remindLater");
}

void RatingPrompt::tell(const char* what) const {
    if (onEvent) onEvent(what);
}

}  // namespace tonkerel
