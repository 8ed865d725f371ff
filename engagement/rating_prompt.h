// Asks a player who did well whether they enjoy the game and, if so, sends them to the store
// page to rate it. A sliding panel with one message and two buttons whose labels and actions
// change with each step of the dialogue; once the player has gone to the store ("Rated" = 1)
// it is never offered again. The result offers it after a play of two stars or more, one time
// in three (the engine's seeded random source decides). Depends on SlidingPopup, the engine's
// UI and the progress store.
#pragma once

#include <functional>
#include <string>

#include "framework/sliding_popup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace tonkerel {

class RatingPrompt : public SlidingPopup {
public:
    static constexpr const char* kRatedKey = "Rated";

    struct Parts {
        engine::Text* message = nullptr;
        engine::Button* firstButton = nullptr;
        engine::Text* firstLabel = nullptr;
        engine::Button* secondButton = nullptr;
        engine::Text* secondLabel = nullptr;
    };

    void setParts(const Parts& parts) { parts_ = parts; }
    const Parts& parts() const { return parts_; }

    // A setting: where "Ok, sure" sends the player.
    std::string storePage;
    // Opens a web address; false when it could not. Unset, nothing opens.
    std::function<bool(const std::string&)> openUrl;
    // What the player did ("shown", "passed", "like", "rate", "notRate", "remindLater"), for
    // reports.
    std::function<void(const char* what)> onEvent;

    // The steps of the dialogue.
    void ShowLikeQuestion();
    void ShowLike();
    void showUnlike();
    // Shows the question one time in three, unless the player has rated already.
    void RandomShow();
    void RateNow();
    void NotRate();
    void RemindLater();

    bool isRated() const;

protected:
    void start() override;

private:
    using Action = void (RatingPrompt::*)();
    void setStep(const char* message, const char* first, Action firstAction, const char* second,
                 Action secondAction);
    void tell(const char* what) const;

    Parts parts_;
};

}  // namespace tonkerel
