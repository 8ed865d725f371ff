#include "engine/render/text_metrics.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr float kApproxAdvance = 0.55f;
constexpr float kApproxLineHeight = 1.2f;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    int length = 0;
    char32_t code = 0;
    char32_t smallest = 0;  // overlong forms are malformed
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        ++position;
        return kReplacement;
    }
    if (position + static_cast<std::size_t>(length) > text.size()) {
        ++position;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[position + static_cast<std::size_t>(i)]);
        if (!isContinuation(byte)) {
            ++position;
            return kReplacement;
        }
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++position;
        return kReplacement;
    }
    position += static_cast<std::size_t>(length);
    return code;
}

Vec2 ApproxTextMetrics::measure(std::string_view utf8, float size, float wrapWidth) const {
    const float advance = kApproxAdvance * size;
    return measureLines(utf8, wrapWidth, kApproxLineHeight * size,
                        [advance](char32_t) { return advance; });
}

}  // namespace engine
