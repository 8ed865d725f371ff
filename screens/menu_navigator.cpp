/*
 * Keeps the visited screens as a stack whose entry 0 is the initial screen, and turns each move
 * through it into activation, a sorting order and an animator flag. GoToMenu, GoBack and Close
 * change the stack and hand the affected screens to show(), which reads the stack's size at that
 * moment, so the order of push, pop and show decides which screen draws on top.
 */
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
    // Replaces the whole history without showing or hiding any screen, old or new.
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
    // The screen below is shown before the pop and the removed one after it, so the returning
    // screen sorts above the leaving one: with three entries they get 3 and 2.
    show(m_navigationHistory[m_navigationHistory.size() - 2].get(), true);
    engine::GameObject* removed = m_navigationHistory.back().get();
    m_navigationHistory.pop_back();
    show(removed, false);
}

void MenuNavigator::Open(engine::GameObject* screen) {
    if (!screen || (!m_navigationHistory.empty() && m_navigationHistory.back().get() == screen))
        return;
    GoToMenu(screen);
}

void MenuNavigator::Close(engine::GameObject* screen) {
    if (!screen) return;
    const std::size_t place = placeOf(screen);
    // Place 0 also covers the initial screen, which is deactivated here but keeps its entry.
    if (place == 0) {
        screen->setActive(false);
    } else if (place + 1 == m_navigationHistory.size()) {
        GoBack();
    } else {
        m_navigationHistory.erase(m_navigationHistory.begin() + static_cast<std::ptrdiff_t>(place));
        show(screen, false);
    }
}

bool MenuNavigator::isOpen(const engine::GameObject* screen) const {
    // The null test matters because an entry whose screen is gone also reads as null and would
    // match.
    return screen && placeOf(screen) > 0;
}

void MenuNavigator::openScreen(MenuNavigator* navigator, engine::GameObject& screen) {
    if (navigator) {
        navigator->Open(&screen);
    } else {
        screen.setActive(true);
    }
}

void MenuNavigator::closeScreen(MenuNavigator* navigator, engine::GameObject& screen) {
    if (navigator) {
        navigator->Close(&screen);
    } else {
        screen.setActive(false);
    }
}

bool MenuNavigator::screenShown(const MenuNavigator* navigator, const engine::GameObject& screen) {
    return screen.activeInHierarchy() && (!navigator || navigator->isOpen(&screen));
}

std::size_t MenuNavigator::placeOf(const engine::GameObject* screen) const {
    for (std::size_t i = 1; i < m_navigationHistory.size(); ++i) {
        if (m_navigationHistory[i].get() == screen) return i;
    }
    return 0;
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
