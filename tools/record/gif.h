// The run as an animated GIF, through giflib: one GIF frame per presented frame at the program's
// own pacing, each stored as the smallest rectangle that changed, in the 16-colour palette.
// GIF delays are whole hundredths, and viewers slow any delay under 2 hundredths down to 10, so
// frames faster than that are merged: their time gathers until 2 hundredths have passed, and the
// delay written is rounded so that the GIF's running time stays within half a hundredth of the
// program's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files.h"
#include "screen/Screen.h"

struct GifFileType;

namespace wormfall {

inline constexpr int gifShortestDelay = 2; // hundredths

struct GifClock {
    double programHundredths = 0; // the periods of every frame so far
    int writtenHundredths = 0;    // the delays written so far
};

// Adds one presented frame that lasts `seconds`. Returns the delay of a GIF frame to be written
// now, showing this frame; 0 when the frame is merged into the ones after it.
int gifDelayAfter(GifClock& clock, double seconds);
// The delay of a last frame that was merged when the run stopped: what is left, at least 2.
int gifClosingDelay(const GifClock& clock);

struct GifRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const GifRect&) const = default;
};

// The smallest rectangle holding every pixel where `before` and `after` differ (both row-major
// screens); one pixel at the top left when nothing changed, since a GIF frame is never empty.
GifRect changedRect(const std::uint8_t* before, const std::uint8_t* after);

struct GifRecording {
    GifRecording() = default;
    GifRecording(const GifRecording&) = delete;
    GifRecording& operator=(const GifRecording&) = delete;
    ~GifRecording(); // closes a file still open and leaves no output (its reason is lost then)

    OutputFile output;
    GifFileType* file = nullptr;
    std::string error; // the first failure; nothing more is written after one
    GifClock clock;
    std::vector<std::uint8_t> shown;  // the picture the GIF's frames so far leave
    std::vector<std::uint8_t> latest; // the last frame presented, until it is written
    bool latestPending = false;
    int framesWritten = 0;
    std::vector<std::uint8_t> row; // giflib masks the row it is given, so it gets a copy
};

// Starts the file: the screen's size and palette, and endless looping. Returns an empty string,
// or the reason it could not be started.
std::string openGif(GifRecording& gif, const std::string& path);
// One presented frame that lasts `seconds` (the period the driver gave it). Returns true when it
// was written as a GIF frame now, false when it was merged or the file has failed.
bool addGifFrame(GifRecording& gif, const Screen& screen, double seconds);
// Writes a frame still merged, then the trailer, and puts the file in place. Returns the first
// failure's reason (and leaves no output), or empty.
std::string closeGif(GifRecording& gif);

} // namespace wormfall
