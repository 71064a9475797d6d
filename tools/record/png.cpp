/*
 * Turns a picture of colour indices into a palette PNG. The path overload runs the OutputFile
 * overload and then places the result. The latter checks size and indices before it opens
 * anything, then hands the rows to writeRows. Failures come back as text, and an empty string
 * means success, so each step runs only while the reason is still empty.
 */
#include "png.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
#include <unistd.h>

#include "files.h"
#include "platform/present/palette.h"

namespace wormfall {
namespace {

// Lives in the caller's frame, so the text copied here outlasts the jump out of libpng.
struct PngMessage {
    char text[200] = {};
};

// libpng reports an error here, then jumps back to the setjmp in writeRows.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* out = static_cast<PngMessage*>(png_get_error_ptr(png));
    std::snprintf(out->text, sizeof out->text, "%s", message);
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

// Only trivially destructible locals here, since libpng leaves by longjmp on an error.
bool writeRows(png_structp png, png_infop info, std::FILE* file, const png_color* colours,
               const std::uint8_t* pixels, int width, int height) {
    // Returns zero on the direct call and nonzero when onPngError jumps back, so every libpng call
    // below fails through this line.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Must precede png_write_info, which writes the palette chunk ahead of the pixel data.
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::string writeIndexedPng(const std::string& path, std::span<const std::uint8_t> pixels,
                            int width, int height) {
    OutputFile output;
    const std::string reason = writeIndexedPng(output, path, pixels, width, height);
    return reason.empty() ? placeOutput(output) : reason;
}

std::string writeIndexedPng(OutputFile& output, const std::string& path,
                            std::span<const std::uint8_t> pixels, int width, int height) {
    // The sign test comes first because a negative int would become a huge size_t; a 4 by 3
    // picture needs exactly 12 indices.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return "the picture's size does not match its pixels";
    for (std::uint8_t index : pixels)
        if (index > 15) return "a pixel is not a colour index 0..15";
    if (std::string reason = openOutput(output, path); !reason.empty()) return reason;
    // A stream of its own over the output, which stays open to be synced.
    const int handle = dup(output.handle);
    std::FILE* file = handle < 0 ? nullptr : fdopen(handle, "wb");
    if (!file) {
        // Saved before close, which may change errno.
        const int error = errno;
        if (handle >= 0) close(handle);
        return std::strerror(error);
    }
    PngMessage message;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_color colours[16];
    for (int c = 0; c < 16; ++c)
        colours[c] = {vgaPalette[c].red, vgaPalette[c].green, vgaPalette[c].blue};
    std::string reason;
    if (!info)
        reason = "libpng could not start";
    else if (!writeRows(png, info, file, colours, pixels.data(), width, height))
        reason = message.text;
    // Runs on success and failure alike, and accepts the null pointers left by a failed start.
    png_destroy_write_struct(&png, &info);
    // fclose flushes buffered bytes, so a write error may first show here; an earlier reason is
    // kept.
    if (std::fclose(file) != 0 && reason.empty()) reason = std::strerror(errno);
    if (!reason.empty()) {
        abandonOutput(output);
        return reason;
    }
    return finishOutput(output);
}

} // namespace wormfall
