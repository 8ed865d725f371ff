// The end of a play: the revival offer and the result dialog. The offer shows the score, the
// best and the stars earned and runs a 20-second count with a ring that drains; watching a
// rewarded ad revives the play, and a failed ad or the end of the count opens the result. The
// result shows the song, score, best, speed and the rank rolling up to its new value, pops in
// the stars one after another with their sounds, offers the rating prompt after a good play and
// asks the menu to present newly unlocked songs a second after it opens.
// The panels are laid out by the scene (GameResultParts); the ads, the rating prompt and the
// unlock screen are reached through hooks the scene sets, so the play needs no menus or ads.
// Its timings run on real time like the count's, so the ring, the number and the stars agree
// whatever the game's time scale is. Depends on GameController (state, revival), GameAudio,
// CountDownText, CountUpText and the engine's UI and tweens.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "gameplay/count_down_text.h"
#include "gameplay/count_up_text.h"

namespace tonkerel {

class GameAudio;
class GameController;

struct GameResultParts {
    // The revival offer.
    engine::GameObject* revivalPanel = nullptr;
    engine::Text* revivalScoreText = nullptr;
    engine::Text* revivalBestText = nullptr;
    std::array<engine::GameObject*, 3> revivalStarMarks{};
    // Its radial fill shows the share of the offer left.
    engine::UiImage* revivalTimer = nullptr;
    CountDownText* revivalCountText = nullptr;

    // The result.
    engine::GameObject* resultPanel = nullptr;
    engine::Text* songNameText = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* bestText = nullptr;
    engine::Text* speedText = nullptr;
    CountUpText* rankText = nullptr;
    std::array<engine::GameObject*, 3> starPlaceholders{};
    // Popped in to the size the layout gave them.
    std::array<engine::GameObject*, 3> starImages{};
};

class GameResultController : public engine::Component {
public:
    static constexpr int kStarCount = 3;
    static constexpr float kStarInterval = 0.5f;
    static constexpr float kStarPopSeconds = 0.2f;
    static constexpr float kRankRunSeconds = 0.5f;
    static constexpr float kUnlockDelaySeconds = 1.0f;

    using Action = std::function<void()>;

    // Shows a rewarded ad; exactly one of the two actions runs, at once when no ad is ready.
    std::function<void(Action onSuccess, Action onFail)> showRewardedAd;
    // The menu's presentation of newly unlocked songs.
    Action checkAndShowUnlockSong;
    // The rating prompt, which decides itself whether to show.
    Action offerRating;
    // Each time the player leaves the result (for the menu or a new play): the interstitial's
    // moment.
    Action onResultLeft;
    // "revival" or "result", each time one opens or closes.
    std::function<void(const char* name, bool open)> onDialog;

    void setParts(const GameResultParts& parts);
    const GameResultParts& parts() const { return parts_; }
    void setController(GameController* controller);
    void setAudio(GameAudio* audio);

    void showRevivalDialog(const std::string& name, int newScore, int newBest, int starCount,
                           float playSpeed);
    void hideRevivalDialog();
    bool isShowRevivalDialog() const;
    // From the values of the last revival offer.
    void showGameResult();
    // With these values; only the stars are kept.
    void showGameResult(const std::string& name, int newScore, int newBest, int starCount,
                        float playSpeed);
    void hideGameResult();
    bool isShowGameResult() const;
    // What the offer's watch control does.
    void showAdsRewardToRevival();
    // The backend's answer to the score report; shown by the next result.
    void updateRankText(int newRank, int previousRank, int rankedPlayers);

    int revivalSeconds = 20;
    // Seconds left of the offer; 0 when none runs.
    float revivalLeft = 0.0f;
    std::string songName;
    int score = 0;
    int best = 0;
    int stars = 0;
    float speed = 0.0f;
    int rank = 0;
    int lastRank = 0;
    int totalRank = 0;

protected:
    void update() override;
    void onDestroy() override;

private:
    void grantRevival();
    void afterFailedAd();
    void setPanel(engine::GameObject* panel, const char* name, bool open);
    void showNameScoreBest(const std::string& name, int newScore, int newBest);
    void showSpeed(float playSpeed);
    void startRankText();
    void revealStars();
    void popStar(int k);
    void stopStars();
    void callUnlockLater();
    void setTimerFill(float amount);

    GameResultParts parts_;
    std::array<engine::Vec3, kStarCount> starFullScale_{};
    engine::Handle<GameController> controller_;
    engine::Handle<GameAudio> audio_;
    engine::TweenHandle unlockCall_;
    std::string scratch_;
};

}  // namespace tonkerel
