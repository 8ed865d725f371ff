#include "engine/render/text_fit.h"

#include <vector>

namespace engine {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool fits(std::string_view text, float fontSize, float width, float height,
          const TextMetrics& metrics) {
    const Vec2 size = metrics.measure(text, fontSize, height > 0.0f ? width : 0.0f);
    return height > 0.0f ? size.y <= height : size.x <= width;
}

// The start of `text` up to byte `end`, without the spaces before the cut, and the ellipsis.
void cutAt(std::string_view text, std::size_t end, std::string& out) {
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\n'))
        --end;
    out.assign(text.substr(0, end));
    out.append(kEllipsis);
}

}  // namespace

bool TextFit::fit(std::string_view text, float fontSize, float width, float height,
                  const TextMetrics& metrics, std::string& out) {
    out.assign(text);
    if (width <= 0.0f || fits(text, fontSize, width, height, metrics)) return true;
    // Where each character starts; a longer start never takes less room, so halve the range.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
        starts.push_back(at);
        decodeUtf8(text, at);
    }
    std::size_t low = 0;  // characters known to fit (with the ellipsis)
    std::size_t high = starts.size();
    while (low + 1 < high) {
        const std::size_t middle = (low + high) / 2;
        cutAt(text, starts[middle], out);
        if (fits(out, fontSize, width, height, metrics)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    cutAt(text, starts[low], out);
    return false;
}

}  // namespace engine
