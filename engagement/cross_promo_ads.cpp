#include "engagement/cross_promo_ads.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/text_fit.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "framework/json_util.h"
#include "progress/file_manager.h"
#include "progress/game_data_manager.h"
#include "progress/progress_store.h"

namespace tonkerel {
namespace {

constexpr const char* kListAdsKey = "list_ads";
// The panel looks again this often while a song is being played.
constexpr double kMenuCheckSeconds = 1.0;
// A long name first tries a smaller size before it is cut.
constexpr float kSmallerTitle = 0.8f;

engine::Vec2 sizeOf(const engine::Text& text) {
    const engine::RectTransform* rect = engine::RectTransform::of(text.gameObject());
    return rect ? rect->size() : engine::Vec2{0.0f, 0.0f};
}

}  // namespace

void CrossPromoAds::setParts(const Parts& parts) {
    parts_ = parts;
    if (parts_.title) titleFontSize_ = parts_.title->fontSize;
}

void CrossPromoAds::cacheAds(const nlohmann::json& list) {
    if (!list.is_array()) {
        engine::Log::warning("Cross-promotion list is not a list; the cached one is kept");
        return;
    }
    ProgressStore::current().setString(
        kListAdsKey, list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

nlohmann::json CrossPromoAds::getListAds() const {
    const std::string text = ProgressStore::current().getString(kListAdsKey);
    if (text.empty()) return nlohmann::json::array();
    nlohmann::json list = JsonUtil::Parse(text);
    return list.is_array() ? list : nlohmann::json::array();
}

std::vector<CrossPromoEntry> CrossPromoAds::getListAdsNotClicked() const {
    std::vector<CrossPromoEntry> entries;
    for (const nlohmann::json& item : getListAds()) {
        std::optional<CrossPromoEntry> entry = CrossPromoEntry::parse(item);
        if (entry && !(hub_ && hub_->isClickAdsID(entry->id))) entries.push_back(std::move(*entry));
    }
    return entries;
}

bool CrossPromoAds::loadAds() {
    return loadAds(getListAdsNotClicked());
}

bool CrossPromoAds::loadAds(const std::vector<CrossPromoEntry>& list) {
    engine::Log::info("List ads size " + std::to_string(list.size()));
    if (list.empty()) return false;
    const CrossPromoEntry& entry =
        list[engine::Engine::current().random().below(static_cast<std::uint32_t>(list.size()))];
    currentId_ = entry.id;
    showTexts(entry);
    const std::string file = entry.pictureFile();
    if (FileManager::isFileExist(file)) {
        startRoutine(showWhenOnMenu(file, entry.id));
    } else {
        engine::Log::info("downLoadUrl :: " + entry.imgUrl);
        engine::Handle<CrossPromoAds> self(this);
        const int promoId = entry.id;
        FileManager::download(
            entry.imgUrl, file, "image",
            [self, file, promoId](bool saved) {
                if (!self) return;
                if (!saved) {
                    engine::Log::warning("Cross-promotion " + std::to_string(promoId) +
                                         " is not shown: its picture could not be stored");
                    return;
                }
                self->startRoutine(self->showWhenOnMenu(file, promoId));
            },
            false);
    }
    targetUrl_ = entry.url;
    return true;
}

engine::Routine CrossPromoAds::showWhenOnMenu(std::string file, int promoId) {
    while (hub_ && hub_->currentScreen == ScreenType::GAME_SCREEN)
        co_await engine::waitRealSeconds(kMenuCheckSeconds);
    std::optional<engine::Sprite> sprite = FileManager::loadSprite(file);
    if (!sprite) {
        engine::Log::warning("imgSprite is null");
        co_return;
    }
    // Another entry may have been chosen meanwhile; this picture is no longer its.
    if (promoId != currentId_) co_return;
    if (parts_.image) parts_.image->setSprite(std::move(*sprite));
    show();
    tell("shown");
    if (logAds) logAds(currentId_, "view");
    tell("view");
}

void CrossPromoAds::showTexts(const CrossPromoEntry& entry) {
    const engine::ApproxTextMetrics estimate;
    const engine::TextMetrics& metrics = metrics_ ? *metrics_ : estimate;
    if (engine::Text* title = parts_.title) {
        const float width = sizeOf(*title).x;
        title->fontSize = titleFontSize_;
        if (!engine::TextFit::fit(entry.name, title->fontSize, width, 0.0f, metrics, fitted_)) {
            title->fontSize = titleFontSize_ * kSmallerTitle;
            engine::TextFit::fit(entry.name, title->fontSize, width, 0.0f, metrics, fitted_);
        }
        title->setText(fitted_);
    }
    if (engine::Text* description = parts_.description) {
        const engine::Vec2 box = sizeOf(*description);
        engine::TextFit::fit(entry.description, description->fontSize, box.x, box.y, metrics,
                             fitted_);
        description->setText(fitted_);
    }
}

void CrossPromoAds::show() {
    if (parts_.panel) parts_.panel->setActive(true);
}

void CrossPromoAds::hide() {
    if (parts_.panel) parts_.panel->setActive(false);
}

bool CrossPromoAds::isShown() const {
    return parts_.panel && parts_.panel->activeSelf();
}

void CrossPromoAds::onClickDownload() {
    if (logAds) logAds(currentId_, "click");
    tell("click");
    if (hub_) hub_->setClickAdsID(currentId_, 1);
    hide();
    if (openUrl) openUrl(targetUrl_);
}

void CrossPromoAds::onClickClose() {
    hide();
    tell("closed");
}

void CrossPromoAds::tell(const char* what) const {
    if (onEvent) onEvent(what, currentId_);
}

}  // namespace tonkerel
