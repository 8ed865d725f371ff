// ImageCodec on SDL2_image: decoding reads from a constant memory stream, encoding writes
// into a growing in-memory stream of our own (SDL has only fixed-size memory streams).
// Surfaces are plain memory here, so no video subsystem is needed.
#include "engine/platform/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kBytesPerPixel = 4;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The bytes behind a growing SDL_RWops, and where the next read or write happens.
struct GrowingBuffer {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;

    static GrowingBuffer& of(SDL_RWops* stream) {
        return *static_cast<GrowingBuffer*>(stream->hidden.unknown.data1);
    }

    static Sint64 size(SDL_RWops* stream) { return static_cast<Sint64>(of(stream).bytes.size()); }

    static Sint64 seek(SDL_RWops* stream, Sint64 offset, int whence) {
        GrowingBuffer& buffer = of(stream);
        Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(buffer.position)
                                              : static_cast<Sint64>(buffer.bytes.size());
        Sint64 target = base + offset;
        if (target < 0 || target > static_cast<Sint64>(buffer.bytes.size())) {
            return SDL_SetError("seek outside the buffer");
        }
        buffer.position = static_cast<std::size_t>(target);
        return target;
    }

    static size_t read(SDL_RWops* stream, void* into, size_t size, size_t count) {
        GrowingBuffer& buffer = of(stream);
        if (size == 0) return 0;
        size_t whole = std::min(count, (buffer.bytes.size() - buffer.position) / size);
        std::memcpy(into, buffer.bytes.data() + buffer.position, whole * size);
        buffer.position += whole * size;
        return whole;
    }

    static size_t write(SDL_RWops* stream, const void* from, size_t size, size_t count) {
        GrowingBuffer& buffer = of(stream);
        if (size == 0 || count > SIZE_MAX / size) return 0;
        size_t length = size * count;
        // No exception may unwind through the encoder's C frames.
        try {
            if (buffer.position + length > buffer.bytes.size()) {
                buffer.bytes.resize(buffer.position + length);
            }
        } catch (const std::exception&) {
            SDL_SetError("out of memory for the encoded picture");
            return 0;
        }
        std::memcpy(buffer.bytes.data() + buffer.position, from, length);
        buffer.position += length;
        return count;
    }

    static int close(SDL_RWops* stream) {
        SDL_FreeRW(stream);
        return 0;
    }

    // A stream over this buffer; SDL_RWclose frees the stream, never the buffer.
    SDL_RWops* openStream() {
        SDL_RWops* stream = SDL_AllocRW();
        if (!stream) return nullptr;
        stream->type = SDL_RWOPS_UNKNOWN;
        stream->size = &GrowingBuffer::size;
        stream->seek = &GrowingBuffer::seek;
        stream->read = &GrowingBuffer::read;
        stream->write = &GrowingBuffer::write;
        stream->close = &GrowingBuffer::close;
        stream->hidden.unknown.data1 = this;
        return stream;
    }
};

std::optional<Image> copyPixels(SDL_Surface* surface) {
    Image image;
    image.width = surface->w;
    image.height = surface->h;
    const auto rowBytes = static_cast<std::size_t>(surface->w) * kBytesPerPixel;
    image.rgba.resize(rowBytes * static_cast<std::size_t>(surface->h));
    if (SDL_LockSurface(surface) != 0) return std::nullopt;
    for (int row = 0; row < surface->h; ++row) {
        const auto* source = static_cast<const std::uint8_t*>(surface->pixels) +
                             static_cast<std::size_t>(row) * surface->pitch;
        std::memcpy(image.rgba.data() + row * rowBytes, source, rowBytes);
    }
    SDL_UnlockSurface(surface);
    return image;
}

bool hasConsistentSize(const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > INT_MAX / kBytesPerPixel) {
        return false;
    }
    return image.rgba.size() == static_cast<std::size_t>(image.width) *
                                    static_cast<std::size_t>(image.height) * kBytesPerPixel;
}

std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

std::optional<ImageSize> sizeOf(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

// The signature, then IHDR as the first chunk: width and height at bytes 16 and 20.
std::optional<ImageSize> pngSize(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return sizeOf(bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

// Segments from the start marker up to the first start-of-frame, which holds the size.
std::optional<ImageSize> jpegSize(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xff) return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            at += 2;
            continue;
        }
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            return sizeOf(bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2));
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ImageCodec::measure(const std::vector<std::uint8_t>& bytes) {
    if (std::optional<ImageSize> png = pngSize(bytes)) return png;
    return jpegSize(bytes);
}

std::optional<Image> ImageCodec::decode(const std::vector<std::uint8_t>& bytes,
                                        std::int64_t maxPixels) {
    const std::optional<ImageSize> size = measure(bytes);
    if (!size) {
        Log::error("ImageCodec: not a PNG or JPEG picture");
        return std::nullopt;
    }
    const std::int64_t pixels = static_cast<std::int64_t>(size->width) * size->height;
    if (pixels > maxPixels) {
        Log::error("ImageCodec: a " + std::to_string(size->width) + "x" +
                   std::to_string(size->height) + " picture is larger than " +
                   std::to_string(maxPixels) + " pixels");
        return std::nullopt;
    }
    return decode(bytes);
}

std::optional<Image> ImageCodec::decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        Log::error("ImageCodec: cannot decode " + std::to_string(bytes.size()) + " bytes");
        return std::nullopt;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // IMG_Load_RW closes the stream whether or not it succeeds.
    SurfacePtr loaded(stream ? IMG_Load_RW(stream, 1) : nullptr);
    if (!loaded) {
        Log::error(std::string("ImageCodec: not a picture: ") + IMG_GetError());
        return std::nullopt;
    }
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    std::optional<Image> image = converted ? copyPixels(converted.get()) : std::nullopt;
    if (!image) Log::error(std::string("ImageCodec: cannot convert picture: ") + SDL_GetError());
    return image;
}

std::optional<std::vector<std::uint8_t>> ImageCodec::encodePng(const Image& image) {
    if (!hasConsistentSize(image)) {
        Log::error("ImageCodec: cannot encode a " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " image holding " +
                   std::to_string(image.rgba.size()) + " bytes");
        return std::nullopt;
    }
    // The encoder only reads the pixels, whatever the surface's non-const pointer suggests.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * kBytesPerPixel, SDL_PIXELFORMAT_RGBA32));
    GrowingBuffer buffer;
    SDL_RWops* stream = surface ? buffer.openStream() : nullptr;
    bool saved = stream && IMG_SavePNG_RW(surface.get(), stream, 0) == 0;
    if (stream) SDL_RWclose(stream);
    if (!saved) {
        Log::error(std::string("ImageCodec: PNG encoding failed: ") + SDL_GetError());
        return std::nullopt;
    }
    return std::move(buffer.bytes);
}

}  // namespace engine
