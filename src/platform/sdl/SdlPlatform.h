// The real backend: a resizable desktop window showing the screen at the largest whole scale
// that fits, keys from the window, the tone on the default audio output, the local clock.
// Alt+Enter switches between the window and the whole screen. It can draw into a window of
// another client instead (a screensaver host's, or the root), where a size under 640 x 480
// shows the whole picture as a thumbnail. The picture goes out through windowOutput.h; this
// file opens the window, handles its events and paces the frames: between frames the process
// sleeps until the frame's deadline, handling the window's events meanwhile.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include <SDL.h>

#include "displayWait.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/sdlAudio.h"
#include "platform/native/frameDeadline.h"
#include "screen/Platform.h"
#include "windowOutput.h"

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
    // SDL's reason, or ownReason where SDL gives none.
    static std::string sdlReasonOr(const char* ownReason);
    void setIcon();
    // Between the window and the whole screen, the pointer hidden on the whole screen.
    void switchFullscreen();
    // The window of the program's own, or the window of another client named by the
    // options; empty, or the reason it failed.
    std::string openOwnWindow();
    std::string openForeignWindow();

    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    SdlAudio audio_;

    WindowOutput output_;
    DisplayConnection display_; // the X connection, waited on between frames; none off X
    // Set by a paced wait, which has just gathered the input; cleared by a frame shown or a poll.
    bool inputFresh_ = false;

    Uint16 modifiers_ = 0; // as of the last key event, for the text events that follow it
    std::optional<Clock::time_point> deadline_; // the previous paced frame's
};

} // namespace wormfall
