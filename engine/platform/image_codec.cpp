// ImageCodec on SDL2_image: decoding reads from a constant memory stream, encoding writes
// into a growing in-memory stream of our own (SDL has only fixed-size memory streams).
// Surfaces are plain memory here, so no video subsystem is needed.
#include "engine/platform/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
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

}  // namespace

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
