// Short notices that float up from the lower part of the screen and vanish by themselves
// ("Download Success", "Add to favorite success!"). The manager keeps a pool of toast objects
// named after its own object, shows each toast under the current ToastHolder and takes it back
// once it has risen and faded. Several toasts may be up at once, each its own pooled object,
// all starting from the same place. Free toasts wait under the manager's object, which
// outlives scene changes. Reached through Singleton::Instance().
// Depends on Singleton, ToastHolder, ToastView and the engine's scene.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "framework/i_toast_cache.h"
#include "framework/singleton.h"

namespace engine {
class GameObject;
class TextMetrics;
}  // namespace engine

namespace tonkerel {

class ToastManager : public Singleton<ToastManager>, public IToastCache {
public:
    // `flag` is kept for the callers that pass it; it changes nothing.
    void showToast(std::string_view text, bool flag = false);
    void backToCache(engine::GameObject& object) override;

    // A new toast object from the template.
    engine::GameObject& CreateToastObject();

    // How toasts measure their text; null (the default) for the fixed estimate.
    void setTextMetrics(const engine::TextMetrics* metrics) { metrics_ = metrics; }

    // The pool's name: the manager's own object's.
    const std::string& poolName() const;
    // Toasts in the pool that wait to be shown, and those on screen.
    const std::vector<engine::Handle<engine::GameObject>>& freeToasts() const { return free_; }
    const std::vector<engine::Handle<engine::GameObject>>& shownToasts() const { return shown_; }

protected:
    void start() override;
    void onSingletonDestroyed() override;

private:
    // A free toast, or a new one when none is left; free and inactive either way.
    engine::GameObject& takeFromPool();
    static void dropDead(std::vector<engine::Handle<engine::GameObject>>& list);

    std::vector<engine::Handle<engine::GameObject>> free_;
    std::vector<engine::Handle<engine::GameObject>> shown_;
    const engine::TextMetrics* metrics_ = nullptr;
};

}  // namespace tonkerel
