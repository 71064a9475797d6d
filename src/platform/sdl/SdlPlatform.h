// The real backend: a resizable desktop window showing the screen at the largest whole scale
// that fits, keys from the window, the tone on the default audio output, the local clock.
// Alt+Enter switches between the window and the whole screen. It can draw into a window of
// another client instead (a screensaver host's, or the root), where a size under 640 x 480
// shows the whole picture as a thumbnail. The window surface is written directly where the
// desktop gives one (X11, and always another client's window); elsewhere (Wayland) the screen
// goes at 640 x 480 into a texture that a renderer scales. Either way only the tiles that
// changed since the last frame are converted and sent, and between frames the process sleeps
// until the frame's
// deadline, handling the window's events meanwhile.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <SDL.h>

#include "desktop.h"
#include "displayWait.h"
#include "platform/native/frameDeadline.h"
#include "platform/present/changes.h"
#include "platform/present/convert.h"
#include "platform/present/thumbnail.h"
#include "screen/Platform.h"
#include "sdlAudio.h"

namespace wormfall {

class SdlPlatform final : public Platform {
  public:
    explicit SdlPlatform(DesktopOptions options) : options_(std::move(options)) {}
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    std::string openDisplay() override;
    void closeDisplay() override;
    void present(const Screen& screen, double seconds, Input& input) override;
    void pumpInput(Input& input) override;
    void waitForKey(const Screen& screen, Input& input) override;
    double timeOfDay() override;
    void startTone(int frequency, double seconds) override;
    void waitForTone() override;
    void stopTone() override;

  private:
    using Clock = FrameClock;

    // Handles one event: keys into the buffer, requests set, redraws noted. Returns true when
    // it was a break request.
    bool handleEvent(const SDL_Event& event, Input& input);
    // Handles everything that has arrived, without waiting; true when a break was among it.
    bool drainEvents(Input& input);
    // The same for what SDL's queue already holds, without asking the display for more.
    bool takeQueued(Input& input);
    // Sleeps until `deadline`, handling events as they come.
    void waitUntil(Clock::time_point deadline, Input& input);
    // Brings the window up to the screen: the changed tiles, or everything after a redraw
    // request.
    void show(const Screen& screen);
    // Shows the last presented picture again when the desktop asked for it.
    void redrawIfAsked();
    // The window's surface, with the placement and colours renewed when it changed. Null when
    // there is none to draw on (a minimised window, say).
    SDL_Surface* targetSurface();
    void startAudio();
    // Where the window has no surface: a renderer, a texture and the canvas that feeds it.
    bool openRenderer();
    // Sends the canvas's changed rectangles (or all of it) to the texture and shows it.
    void sendThroughRenderer(bool everything, int sent);
    // SDL's reason, or ownReason where SDL gives none.
    static std::string sdlReasonOr(const char* ownReason);
    void setIcon();
    // Between the window and the whole screen, the pointer hidden on the whole screen.
    void switchFullscreen();
    // The window of the program's own, or the window of another client named by the
    // options; empty, or the reason it failed.
    std::string openOwnWindow();
    std::string openForeignWindow();
    // Converts the areas of `pixels` into the surface and sends them to the window;
    // `everything` first paints the border and ignores what the window shows.
    void sendAreas(SDL_Surface* surface, const std::uint8_t* pixels, const PixelRect* areas,
                   int count, bool everything);

    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    bool foreign_ = false; // window_ is another client's
    bool videoStarted_ = false;
    SdlAudio audio_;
    bool audioTried_ = false; // the audio device is opened at the first paced frame

    ShownPicture shown_;
    bool compareAll_ = true; // the copy was reset, so the screen's marks do not describe it
    bool redrawAsked_ = true;
    DisplayConnection display_; // the X connection, waited on between frames; none off X
    bool inputFresh_ = false;   // a paced wait has just gathered the input, nothing shown since
    SDL_Surface* surface_ = nullptr; // the window surface the placement was made for
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    Uint32 surfaceFormat_ = 0;
    // Where the surface is not 32-bit, pixels are converted here first and then blitted.
    SDL_Surface* staging_ = nullptr;
    // Without a window surface: the screen converted at 1x into canvas_, sent to texture_ and
    // drawn by renderer_ at the placement rendered_ on the window.
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    Placement rendered_;
    Placement placement_;
    // Below 640 x 480 the whole picture goes in shrunk, in this layout of the canvas's pixels.
    bool thumbnailed_ = false;
    Thumbnail thumbnail_;
    PixelLayout layout_;
    std::array<std::uint32_t, 16> colours_{};
    std::array<SDL_Rect, maxChangedRects> sentRects_{};

    Uint16 modifiers_ = 0; // as of the last key event, for the text events that follow it
    std::optional<Clock::time_point> deadline_; // the previous paced frame's
};

} // namespace wormfall
