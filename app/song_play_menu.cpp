#include "app/song_play_menu.h"

#include <algorithm>
#include <cstdio>

#include "app/dialog_look.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "gameplay/game_controller.h"

namespace tonkerel {

using Look = DialogLook;

SongPlayMenu& SongPlayMenu::build(engine::GameObject& canvas) {
    engine::GameObject& root = engine::UiBuilder::fill(canvas, "SongPlayMenuRoot");
    SongPlayMenu& self = *root.addComponent<SongPlayMenu>();
    self.panel_ = &Look::panel(root, "SongPlayMenu");
    engine::GameObject& face = Look::card(*self.panel_, {560.0f, 880.0f});
    self.title_ = &engine::UiBuilder::text(face, "Title", Look::kTop, {0.0f, -64.0f},
                                           {500.0f, 64.0f}, 32.0f, Look::kWhite, "");
    engine::UiBuilder::text(face, "PracticeHeading", Look::kTop, {0.0f, -136.0f}, {500.0f, 40.0f},
                            28.0f, Look::faded(Look::kWhite, 0.55f), "PRACTICE");
    static constexpr const char* kSpeedNames[3] = {"ButtonSpeed50", "ButtonSpeed75",
                                                   "ButtonSpeed100"};
    static constexpr const char* kSpeedTexts[3] = {"50 %", "75 %", "100 %"};
    engine::Handle<SongPlayMenu> handle(&self);
    for (int i = 0; i < 3; ++i) {
        engine::Button& speed = Look::smallButton(
            face, kSpeedNames[i], {-160.0f + 160.0f * static_cast<float>(i), -204.0f},
            {140.0f, 64.0f}, kSpeedTexts[i]);
        self.speeds_[static_cast<std::size_t>(i)] = &speed;
        speed.onClick.addListener([handle, i] {
            if (handle) handle->chooseSpeed(i);
        });
    }
    engine::Button& down =
        Look::smallButton(face, "ButtonSectionDown", {-200.0f, -290.0f}, {80.0f, 64.0f}, "\u2039");
    engine::Button& up =
        Look::smallButton(face, "ButtonSectionUp", {200.0f, -290.0f}, {80.0f, 64.0f}, "\u203A");
    self.sectionText_ = &engine::UiBuilder::text(face, "Section", Look::kTop, {0.0f, -290.0f},
                                                 {300.0f, 50.0f}, 30.0f, Look::kWhite, "");
    down.onClick.addListener([handle] {
        if (handle) handle->moveSection(-1);
    });
    up.onClick.addListener([handle] {
        if (handle) handle->moveSection(1);
    });
    self.practice_ = &Look::pillButton(face, "ButtonPractice", 450.0f, true, "Practice");
    self.practice_->onClick.addListener([handle] {
        if (!handle || !handle->onPractice) return;
        const std::string song = handle->songId_;
        const float factor = PracticeRun::kSpeedFactors[handle->speed_];
        const int section = handle->section_;
        handle->close();
        handle->onPractice(song, factor, section);
    });
    Look::divider(face, -500.0f);
    self.watch_ = &Look::pillButton(face, "ButtonWatchBest", 270.0f, false, "Watch best");
    self.watch_->onClick.addListener([handle] {
        if (!handle || !handle->onWatch) return;
        const std::string song = handle->songId_;
        handle->close();
        handle->onWatch(song);
    });
    self.export_ = &Look::smallButton(face, "ButtonExportReplay", {-110.0f, -700.0f},
                                      {200.0f, 64.0f}, "Export");
    engine::Button& import =
        Look::smallButton(face, "ButtonImportReplay", {110.0f, -700.0f}, {200.0f, 64.0f}, "Import");
    self.export_->onClick.addListener([handle] {
        if (handle && handle->onExport) handle->onExport(handle->songId_);
    });
    import.onClick.addListener([handle] {
        if (!handle || !handle->onImport) return;
    const std::string song = handle->songId_;
    handle->close();
    handle->onImport(song);
});
engine::Button& closeButton = Look::pillButton(face, "ButtonCloseSongMenu", 50.0f, false, "Close");
closeButton.onClick.addListener([handle] {
    if (handle) handle->close();
});
return self;
}  // namespace tonkerel

void SongPlayMenu::open(const std::string& songId, const std::string& title, int segments,
                        bool hasBest) {
    songId_ = songId;
    segments_ = std::max(1, segments);
    section_ = std::clamp(section_, 0, segments_ - 1);
    title_->setText(title);
    for (engine::Button* button : {watch_, export_}) {
        button->setInteractable(hasBest);
        Look::dim(*button, !hasBest);
    }
    chooseSpeed(speed_);
    moveSection(0);
    panel_->setActive(true);
    if (onShown) onShown();
}

void SongPlayMenu::close() {
    panel_->setActive(false);
}

bool SongPlayMenu::isOpen() const {
    return panel_ && panel_->activeSelf();
}

void SongPlayMenu::chooseSpeed(int choice) {
    speed_ = std::clamp(choice, 0, 2);
    for (std::size_t i = 0; i < speeds_.size(); ++i)
        Look::highlight(*speeds_[i], static_cast<int>(i) == speed_);
}

void SongPlayMenu::moveSection(int by) {
    section_ = std::clamp(section_ + by, 0, segments_ - 1);
    char text[48];
    std::snprintf(text, sizeof text, "Section %d of %d", section_ + 1, segments_);
    sectionText_->setText(text);
}

}  // namespace tonkerel
