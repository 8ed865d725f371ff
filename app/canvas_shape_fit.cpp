#include "app/canvas_shape_fit.h"

#include <array>
#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "screens/canvas_scale_fitter.h"

namespace tonkerel {

void CanvasShapeFit::lateUpdate() {
    // Found first and fitted after: adding a component while the scene's list is walked would
    // change the list under the walk. A few new canvases a frame at most; the rest next frame.
    std::array<engine::Canvas*, 8> unfitted{};
    std::size_t count = 0;
    gameObject().scene().forEachActive<engine::Canvas>([&](engine::Canvas& canvas) {
        engine::GameObject& object = canvas.gameObject();
        if (count < unfitted.size() && object.getComponent<engine::CanvasScaler>() &&
            !object.getComponent<CanvasScaleFitter>())
            unfitted[count++] = &canvas;
    });
    for (std::size_t i = 0; i < count; ++i)
        unfitted[i]->gameObject().addComponent<CanvasScaleFitter>();
}

}  // namespace tonkerel
