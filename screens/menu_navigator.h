// A history of menu screens: going to a screen closes the one in front and opens the new one
// on top of it; going back opens the one below and closes the one that was in front. Opening
// and closing activate the screen (a closing screen's animation hides it), give a screen that
// is a canvas of its own the history's length as its sorting order, so the newest sits on top,
// and set the screen's ScreenAnimator parameter, when it has one, to true or false.
// Screens that are gone (destroyed with their scene) are skipped.
// Depends on the engine's scene and canvas, and ScreenAnimator.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class MenuNavigator : public engine::Component {
public:
    // Set in the scene, before the navigator is made (or through setInitialScreen).
    std::string m_animationPropertyName = "isOpen";
    engine::GameObject* m_initialScreen = nullptr;

    // Starts the history over with this screen, as making the navigator does.
    void setInitialScreen(engine::GameObject* screen);

    void GoToMenu(engine::GameObject* screen);
    void GoBack();

    // GoToMenu, unless the screen is in front already.
    void Open(engine::GameObject* screen);
    // GoBack when the screen is in front; one further down leaves the history closed, and one
    // the history does not hold is only hidden.
    void Close(engine::GameObject* screen);
    // Whether the screen was gone to and not yet left (the initial screen never is).
    bool isOpen(const engine::GameObject* screen) const;

    // For a screen that may be built without a navigator (as tests build one alone): opened,
    // closed and asked through `navigator` when there is one, else only shown or hidden.
    static void openScreen(MenuNavigator* navigator, engine::GameObject& screen);
    static void closeScreen(MenuNavigator* navigator, engine::GameObject& screen);
    // Shown and, with a navigator, not on its way out.
    static bool screenShown(const MenuNavigator* navigator, const engine::GameObject& screen);

    // Bottom first: the initial screen, then each screen gone to.
    const std::vector<engine::Handle<engine::GameObject>>& navigationHistory() const {
        return m_navigationHistory;
    }

protected:
    void awake() override;

private:
    void show(engine::GameObject* screen, bool open);
    // Where the history holds the screen above the initial one; 0 when it does not.
    std::size_t placeOf(const engine::GameObject* screen) const;

    std::vector<engine::Handle<engine::GameObject>> m_navigationHistory;
};

}  // namespace tonkerel
