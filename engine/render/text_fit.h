// Cuts a text to a box, for texts that come from outside (a promotion's name and description):
// whole when it fits, else as much of its start as fits followed by an ellipsis. One line when
// `height` is 0, else wrapped at `width` as drawing wraps it, within `height`. Depends on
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
};

}  // namespace engine
