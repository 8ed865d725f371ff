#include "screens/menu_navigator.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "screens/screen_animator.h"

namespace tonkerel {

void MenuNavigator::awake() {
    m_navigationHistory.assign(1, m_initialScreen);
}

void MenuNavigator::setInitialScreen(engine::GameObject* screen) {
    m_initialScreen = screen;
    m_navigationHistory.assign(1, screen);
}

void MenuNavigator::GoToMenu(engine::GameObject* screen) {
    if (!screen) return;
    if (!m_navigationHistory.empty()) show(m_navigationHistory.back().get(), false);
    m_navigationHistory.emplace_back(screen);
    show(screen, true);
}

void MenuNavigator::GoBack() {
    if (m_navigationHistory.size() <= 1) return;
    show(m_navigationHistory[m_navigationHistory.size() - 2].get(), true);
    engine::GameObject* removed = m_navigationHistory.back().get();
    m_navigationHistory.pop_back();
    show(removed, false);
}

void MenuNavigator::show(engine::GameObject* screen, bool open) {
    if (!screen) return;
    screen->setActive(true);
    // A canvas inside another canvas's tree already draws on its own, by its sorting order.
    if (auto* canvas = screen->getComponent<engine::Canvas>())
        canvas->sortOrder = static_cast<int>(m_navigationHistory.size());
    if (auto* animator = screen->getComponent<ScreenAnimator>())
        animator->setBool(m_animationPropertyName, open);
}

}  // namespace tonkerel
