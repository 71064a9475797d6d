/*
 * Records screens as an endlessly looping 16-colour GIF, storing after the first frame only the
 * rectangle that changed. openGif comes first; addGifFrame then copies each screen into `latest`
 * and writes it once enough time has gathered on the clock. closeGif writes a screen still pending
 * and commits the output, so without it the recording never reaches its place. The first failure
 * stays in `gif.error`, stops further frames and makes closeGif abandon the output.
 */
#include "gif.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <gif_lib.h>
#include <unistd.h>

#include "platform/present/palette.h"
#include "png.h"

namespace wormfall {
namespace {

// Sums of 1/60 s are not exact in binary; without this margin a frame that ends exactly on a
// hundredth could count as just short of it.
constexpr double hundredthsMargin = 1e-9;

constexpr std::size_t screenPixels = std::size_t{screenWidth} * screenHeight;

std::string gifReason(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "giflib error " + std::to_string(code);
}

// True means failure, so calls can be chained and stop at the first bad one. Only the first reason
// is kept, since later errors may just follow from it.
bool failed(GifRecording& gif, int result) {
    if (result == GIF_OK) return false;
    if (gif.error.empty()) gif.error = gifReason(gif.file ? gif.file->Error : 0);
    return true;
}

// NETSCAPE2.0 with a loop count of 0: play for ever.
bool putLooping(GifRecording& gif) {
    static constexpr char name[] = "NETSCAPE2.0";
    // Sub-block number 1, then the loop count as two bytes, low byte first.
    static constexpr std::uint8_t loop[] = {1, 0, 0};
    return !failed(gif, EGifPutExtensionLeader(gif.file, APPLICATION_EXT_FUNC_CODE)) &&
           !failed(gif, EGifPutExtensionBlock(gif.file, 11, name)) &&
           !failed(gif, EGifPutExtensionBlock(gif.file, 3, loop)) &&
           !failed(gif, EGifPutExtensionTrailer(gif.file));
}

// The frame in `latest` drawn over what is shown, kept in place, for `delay` hundredths.
void writeFrame(GifRecording& gif, int delay) {
    // No frame is on display before the first, so that one covers the whole screen even where it
    // equals the zeros in `shown`.
    const GifRect rect = gif.framesWritten == 0 ? GifRect{0, 0, screenWidth, screenHeight}
                                                : changedRect(gif.shown.data(), gif.latest.data());
    // Leaving the old picture in place is what lets a later frame carry just its changed
    // rectangle.
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    if (failed(gif, EGifPutExtension(gif.file, GRAPHICS_EXT_FUNC_CODE, length, extension)) ||
        failed(gif, EGifPutImageDesc(gif.file, rect.left, rect.top, rect.width, rect.height, false,
                                     nullptr)))
        return;
    gif.row.resize(static_cast<std::size_t>(rect.width));
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        const auto from = gif.latest.begin() + y * screenWidth + rect.left;
        std::copy(from, from + rect.width, gif.row.begin());
        // `shown` follows each row as it is written, so the next comparison is against what a
        // viewer has on display.
        std::copy(from, from + rect.width, gif.shown.begin() + (from - gif.latest.begin()));
        if (failed(gif, EGifPutLine(gif.file, gif.row.data(), rect.width))) return;
    }
    gif.latestPending = false;
    ++gif.framesWritten;
}

} // namespace

// Returns 0 while too little time has gathered, else the delay to write. With a shortest delay of
// 2, steps of 1/60 s bring the total to 1.67, 3.33, 5, 6.67 and 8.33 hundredths and return 0, 3,
// 2, 0 and 3.
int gifDelayAfter(GifClock& clock, double seconds) {
    clock.programHundredths += seconds * 100.0;
    if (clock.programHundredths + hundredthsMargin < clock.writtenHundredths + gifShortestDelay)
        return 0;
    // The running total is rounded, not each step, so rounding errors do not add up over a long
    // recording.
    const int delay =
        static_cast<int>(std::lround(clock.programHundredths)) - clock.writtenHundredths;
    clock.writtenHundredths += delay;
    return delay;
}

// The time left may be under the shortest delay, even 0, so the closing frame can stay a little
// longer than the program showed it.
int gifClosingDelay(const GifClock& clock) {
    const int left =
        static_cast<int>(std::lround(clock.programHundredths)) - clock.writtenHundredths;
    return std::max(left, gifShortestDelay);
}

// The smallest rectangle holding every differing pixel: differences at column 10, row 5 and column
// 40, row 7 give left 10, top 5, width 31, height 3.
GifRect changedRect(const std::uint8_t* before, const std::uint8_t* after) {
    int top = screenHeight, bottom = -1, left = screenWidth, right = -1;
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* a = before + y * screenWidth;
        const std::uint8_t* b = after + y * screenWidth;
        const auto first = std::mismatch(a, a + screenWidth, b);
        if (first.first == a + screenWidth) continue;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, static_cast<int>(first.first - a));
        // The last difference, looked for from the right end.
        int last = screenWidth - 1;
        // Needs no bounds check: this row is known to differ somewhere, so the search stops at
        // that pixel at the latest.
        while (a[last] == b[last])
            --last;
        right = std::max(right, last);
    }
    // Equal screens still give one pixel, so the frame has an image to carry its delay.
    if (bottom < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Closes only giflib's side; nothing is committed here.
GifRecording::~GifRecording() {
    if (file) EGifCloseFile(file, nullptr);
}

std::string openGif(GifRecording& gif, const std::string& path) {
    // Opened here rather than by giflib, which would make the file readable by its owner only.
    if (std::string reason = openOutput(gif.output, path); !reason.empty())
        return gif.error = reason;
    // giflib closes the handle it is given; the output's own stays open to be synced.
    const int handle = dup(gif.output.handle);
    if (handle < 0) return gif.error = std::strerror(errno);
    int code = 0;
    gif.file = EGifOpenFileHandle(handle, &code);
    if (!gif.file) {
        // Without a giflib file nothing else owns the duplicate, so it is closed here.
        close(handle);
        return gif.error = gifReason(code);
    }
    gif.shown.assign(screenPixels, 0);
    gif.latest.assign(screenPixels, 0);
    // Selects GIF89a, which the extension blocks need. It must precede the screen descriptor,
    // since the signature is written with that.
    EGifSetGifVersion(gif.file, true);
    std::array<GifColorType, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c)
        colours[c] = {vgaPalette[c].red, vgaPalette[c].green, vgaPalette[c].blue};
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    if (!map) return gif.error = "giflib could not make the palette";
    const bool started =
        !failed(gif, EGifPutScreenDesc(gif.file, screenWidth, screenHeight, 8, 0, map)) &&
        putLooping(gif);
    // giflib keeps its own copy of the palette, so this one is freed whether or not the start
    // succeeded.
    GifFreeMapObject(map);
    return started ? std::string{} : gif.error;
}

// True only when a frame was written. False means either that the screen is held back or that
// something failed; `gif.error` tells which.
bool addGifFrame(GifRecording& gif, const Screen& screen, double seconds) {
    if (!gif.file || !gif.error.empty()) return false;
    // A screen held back is replaced by the next one, but its time stays on the clock and goes
    // into the next written delay.
    std::copy(screen.pixels.begin(), screen.pixels.end(), gif.latest.begin());
    gif.latestPending = true;
    const int delay = gifDelayAfter(gif.clock, seconds);
    if (delay == 0) return false;
    writeFrame(gif, delay);
    return gif.error.empty();
}

// giflib must close first, as that writes the trailer and flushes its buffer; only then can the
// output be synced and renamed complete. A second call just returns the earlier result.
std::string closeGif(GifRecording& gif) {
    if (!gif.file) return gif.error;
    if (gif.error.empty() && gif.latestPending) writeFrame(gif, gifClosingDelay(gif.clock));
    int code = 0;
    if (EGifCloseFile(gif.file, &code) != GIF_OK && gif.error.empty()) gif.error = gifReason(code);
    gif.file = nullptr;
    if (gif.error.empty())
        gif.error = commitOutput(gif.output);
    else
        abandonOutput(gif.output);
    return gif.error;
}

} // namespace wormfall
