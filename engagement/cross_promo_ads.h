// One house advertisement for another app on the main menu: a panel with the entry's picture,
// title and description that opens the entry's page when tapped. The entries come with the
// login answer and are cached in the preferences ("list_ads"); an entry the player has clicked
// never shows again. The picture is fetched into the file store once, and the panel waits off
// the game screen before it shows; each view and click is reported through `logAds`.
// Depends on the progress hub, ProgressStore, FileManager, CrossPromoEntry and engine/ui.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engagement/cross_promo_entry.h"
#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace engine {
class GameObject;
class Text;
class TextMetrics;
class UiImage;
}  // namespace engine

namespace tonkerel {

class GameDataManager;

class CrossPromoAds : public engine::Component {
public:
    // Scene content the panel is laid out with.
    struct Parts {
        engine::GameObject* panel = nullptr;
        engine::UiImage* image = nullptr;
        engine::Text* title = nullptr;
        engine::Text* description = nullptr;
    };

    // The title and description are fitted to their rectangles at the sizes they have here.
    void setParts(const Parts& parts);
    const Parts& parts() const { return parts_; }
    void setHub(GameDataManager* hub) { hub_ = hub; }
    // How texts measure; none: the engine's estimate.
    void setTextMetrics(const engine::TextMetrics* metrics) { metrics_ = metrics; }
    // Reports "view" or "click" of an entry to the backend.
    std::function<void(int promoId, const std::string& type)> logAds;
    // The platform's address opener.
    std::function<bool(const std::string& url)> openUrl;
    // For a run's report: "shown", "view", "click" or "closed", with the entry's id.
    std::function<void(const char* what, int promoId)> onEvent;

    // Replaces the cached list; anything but an array is logged and keeps the old one.
    void cacheAds(const nlohmann::json& list);
    // The cached array, or an empty one.
    nlohmann::json getListAds() const;
    // The cached entries that read well, in order, less those clicked before.
    std::vector<CrossPromoEntry> getListAdsNotClicked() const;
    // Picks one entry at random and gets its picture ready; the panel shows once the picture is
    // on the device and the player is off the game screen. False when there is none to pick.
    bool loadAds();
    bool loadAds(const std::vector<CrossPromoEntry>& list);

    void show();
    void hide();
    bool isShown() const;
    // The panel's tap: reports the click, never shows the entry again, opens its page.
    void onClickDownload();
    // The close control (and the back key): hides the panel; the entry may show another day.
    void onClickClose();

    int currentId() const { return currentId_; }
    const std::string& targetUrl() const { return targetUrl_; }

private:
    engine::Routine showWhenOnMenu(std::string file, int promoId);
    void tell(const char* what) const;
    // The name on one line (smaller when long, cut when longer), the description on the lines
    // its rectangle holds.
    void showTexts(const CrossPromoEntry& entry);

    Parts parts_;
    const engine::TextMetrics* metrics_ = nullptr;
    float titleFontSize_ = 0.0f;
    std::string fitted_;
    GameDataManager* hub_ = nullptr;
    std::string targetUrl_;
    int currentId_ = 0;
};

}  // namespace tonkerel
