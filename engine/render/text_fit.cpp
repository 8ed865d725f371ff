#include "engine/render/text_fit.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The start of the character that byte `at` belongs to.
std::size_t characterStart(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && isContinuation(text[at]))
        --at;
    return at;
}

std::size_t nextCharacter(std::string_view text, std::size_t at) {
    do {
        ++at;
    } while (at < text.size() && isContinuation(text[at]));
    return at;
}

bool fits(std::string_view text, float fontSize, float width, float height,
          const TextMetrics& metrics) {
    const Vec2 size = metrics.measure(text, fontSize, height > 0.0f ? width : 0.0f);
    return height > 0.0f ? size.y <= height : size.x <= width;
}

// The text cut at byte `at`: its start without the spaces before the cut and the ellipsis, or
// with `keepEnd` the ellipsis and the rest from `at`.
void cutAt(std::string_view text, std::size_t at, bool keepEnd, std::string& out) {
    if (keepEnd) {
        out.assign(kEllipsis);
        out.append(text.substr(at));
        return;
    }
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\n'))
        --at;
    out.assign(text.substr(0, at));
    out.append(kEllipsis);
}

bool fitCut(std::string_view text, float fontSize, float width, float height, bool keepEnd,
            const TextMetrics& metrics, std::string& out) {
    out.assign(text);
    if (width <= 0.0f || fits(text, fontSize, width, height, metrics)) return true;
    // A cut that keeps more never takes less room, so halve the bytes between the cut known to
    // fit (keeping nothing) and the one known not to (keeping everything), on whole characters.
    std::size_t good = keepEnd ? text.size() : 0;
    std::size_t bad = keepEnd ? 0 : text.size();
    for (;;) {
        const std::size_t low = std::min(good, bad);
        const std::size_t high = std::max(good, bad);
        std::size_t middle = characterStart(text, low + (high - low) / 2);
        if (middle <= low) middle = nextCharacter(text, low);
        if (middle >= high) break;
        cutAt(text, middle, keepEnd, out);
        (fits(out, fontSize, width, height, metrics) ? good : bad) = middle;
    }
    cutAt(text, good, keepEnd, out);
    return false;
}

}  // namespace

bool TextFit::fit(std::string_view text, float fontSize, float width, float height,
                  const TextMetrics& metrics, std::string& out) {
    return fitCut(text, fontSize, width, height, false, metrics, out);
}

bool TextFit::fitEnd(std::string_view text, float fontSize, float width, const TextMetrics& metrics,
                     std::string& out) {
    return fitCut(text, fontSize, width, 0.0f, true, metrics, out);
}

}  // namespace engine
