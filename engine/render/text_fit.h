// Cuts a text to a box, for texts whose length nobody controls (a promotion's name and
// description, a song's title, what the player types): whole when it fits, else as much of it
// as fits with an ellipsis where it was cut. `fit` keeps the start, on one line when `height` is
// 0, else wrapped at `width` as drawing wraps it, within `height`; `fitEnd` keeps the end on one
// line, for a field whose typing goes at its end. Allocates only as `out` grows. Depends on
// TextMetrics.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/text_metrics.h"

namespace engine {

class TextFit {
public:
    // Into `out`; true when the whole text fits.
    static bool fit(std::string_view text, float fontSize, float width, float height,
                    const TextMetrics& metrics, std::string& out);
    static bool fitEnd(std::string_view text, float fontSize, float width,
                       const TextMetrics& metrics, std::string& out);
};

}  // namespace engine
