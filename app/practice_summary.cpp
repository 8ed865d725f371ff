#include "app/practice_summary.h"

#include <algorithm>
#include <cstdio>

#include "app/dialog_look.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"

namespace tonkerel {

using Look = DialogLook;

namespace {

constexpr engine::Color kMissedRed{1.0f, 0.42f, 0.45f, 1.0f};
constexpr float kLineStep = 46.0f;

}  // namespace

PracticeSummary& PracticeSummary::build(engine::GameObject& canvas, GameController& game,
                                        const GameDataManager& hub) {
    engine::GameObject& root = engine::UiBuilder::fill(canvas, "PracticeRoot");
    PracticeSummary& self = *root.addComponent<PracticeSummary>();
    self.game_ = &game;
    self.hub_ = &hub;
    self.panel_ = &Look::panel(root, "PracticeSummary");
    engine::GameObject& face = Look::card(*self.panel_, {560.0f, 880.0f});
    self.title_ = &engine::UiBuilder::text(face, "Title", Look::kTop, {0.0f, -70.0f},
                                           {500.0f, 70.0f}, 50.0f, Look::kWhite, "Practice");
    self.total_ = &engine::UiBuilder::text(face, "Total", Look::kTop, {0.0f, -140.0f},
                                           {500.0f, 50.0f}, 34.0f, Look::kGold, "");
    Look::divider(face, -180.0f);
    for (int i = 0; i < kShownSegments; ++i) {
        self.lines_[static_cast<std::size_t>(i)] = &engine::UiBuilder::text(
            face, "SectionLine", Look::kTop, {0.0f, -220.0f - kLineStep * static_cast<float>(i)},
            {500.0f, 40.0f}, 28.0f, Look::faded(Look::kWhite, 0.85f), "");
    }
    self.again_ = &Look::pillButton(face, "ButtonPracticeAgain", 150.0f, true, "Again");
    engine::Button& menu = Look::pillButton(face, "ButtonPracticeMenu", 50.0f, false, "Menu");
    engine::Handle<PracticeSummary> handle(&self);
    self.again_->onClick.addListener([handle] {
        if (handle && handle->onAgain) handle->onAgain();
    });
    menu.onClick.addListener([handle] {
        if (handle && handle->onMenu) handle->onMenu();
    });
    return self;
}

bool PracticeSummary::isShown() const {
    return panel_ && panel_->activeSelf();
}

void PracticeSummary::lateUpdate() {
    const PracticeRun& run = game_->practice();
    const bool wanted = game_->mode() == PlayMode::Practice && run.finished &&
                        hub_->currentScreen == ScreenType::GAME_SCREEN;
    if (wanted == isShown()) return;
    if (wanted) fill();
    panel_->setActive(wanted);
    if (wanted && onShown) onShown();
}

void PracticeSummary::fill() {
    const PracticeRun& run = game_->practice();
    char text[96];
    std::snprintf(text, sizeof text, "Practice at %d%%",
                  static_cast<int>(run.speedFactor * 100.0f + 0.5f));
    title_->setText(text);
    const int missed = run.totalMissed();
    std::snprintf(text, sizeof text, missed == 0 ? "No box missed" : "%d box%s missed", missed,
                  missed == 1 ? "" : "es");
    total_->setText(text);
    headline_.clear();
    // The worst section stands out in red.
    int worst = -1;
    for (std::size_t s = 0; s < run.missed.size(); ++s) {
        if (run.missed[s] + run.wrongTaps[s] > 0 &&
            (worst < 0 ||
             run.missed[s] + run.wrongTaps[s] > run.missed[worst] + run.wrongTaps[worst]))
            worst = static_cast<int>(s);
    }
    const int first = run.firstSection;
    const int count = static_cast<int>(run.missed.size()) - first;
    for (int i = 0; i < kShownSegments; ++i) {
        engine::Text* line = lines_[static_cast<std::size_t>(i)];
        if (i >= count) {
            line->setText("");
            continue;
        }
        int section = first + i;
        int misses = run.missed[static_cast<std::size_t>(section)];
        int wrong = run.wrongTaps[static_cast<std::size_t>(section)];
        const bool rest = i == kShownSegments - 1 && count > kShownSegments;
        if (rest) {
            for (int s = section + 1; s < first + count; ++s) {
                misses += run.missed[static_cast<std::size_t>(s)];
                wrong += run.wrongTaps[static_cast<std::size_t>(s)];
            }
            std::snprintf(text, sizeof text, "Sections %d to %d: %d missed, %d wrong tap%s",
                          section + 1, first + count, misses, wrong, wrong == 1 ? "" : "s");
        } else {
            std::snprintf(text, sizeof text, "Section %d: %d missed, %d wrong tap%s", section + 1,
                          misses, wrong, wrong == 1 ? "" : "s");
        }
        line->setText(text);
        line->color = section == worst ? kMissedRed : Look::faded(Look::kWhite, 0.85f);
        headline_ += std::string(headline_.empty() ? "" : "; ") + text;
    }
}

}  // namespace tonkerel
