#include "app/pause_panel.h"

#include "app/dialog_look.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "framework/button_click_sound.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"

namespace tonkerel {

using Look = DialogLook;

PausePanel& PausePanel::build(engine::GameObject& canvas, GameController& game,
                              const GameDataManager& hub) {
    engine::GameObject& root = engine::UiBuilder::fill(canvas, "PauseRoot");
    PausePanel& self = *root.addComponent<PausePanel>();
    self.game_ = &game;
    self.hub_ = &hub;
    self.panel_ = &Look::panel(root, "PausePanel");
    engine::GameObject& face = Look::card(*self.panel_, {500.0f, 560.0f});
    engine::UiBuilder::text(face, "Title", Look::kTop, {0.0f, -90.0f}, {440.0f, 90.0f}, 66.0f,
                            Look::kWhite, "Paused");
    Look::divider(face, -160.0f);
    self.resume_ = &Look::pillButton(face, "ButtonResume", 260.0f, true, "\u25B6 Resume");
    engine::Button& restart = Look::pillButton(face, "ButtonRestart", 160.0f, false, "Restart");
    engine::Button& menu = Look::pillButton(face, "ButtonPauseMenu", 70.0f, false, "Menu");
    ButtonClickSound::attach(*self.resume_, ButtonClickSound::Kind::Ok);
    ButtonClickSound::attach(restart, ButtonClickSound::Kind::Tap);
    ButtonClickSound::attach(menu, ButtonClickSound::Kind::Cancel);
    engine::Handle<PausePanel> handle(&self);
    self.resume_->onClick.addListener([handle] {
        if (handle) handle->game_->resumeFromPause();
    });
    restart.onClick.addListener([handle] {
        if (handle && handle->onRestart) handle->onRestart();
    });
    menu.onClick.addListener([handle] {
        if (handle && handle->onMenu) handle->onMenu();
    });
    return self;
}

bool PausePanel::isShown() const {
    return panel_ && panel_->activeSelf();
}

void PausePanel::lateUpdate() {
    const bool wanted = game_->isPaused() && hub_->currentScreen == ScreenType::GAME_SCREEN;
    if (wanted == isShown()) return;
    panel_->setActive(wanted);
    if (wanted && onShown) onShown();
}

}  // namespace tonkerel
