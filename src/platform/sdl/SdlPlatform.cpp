#include "SdlPlatform.h"

#include <algorithm>
#include <cstdlib>

#include "displayFaults.h"
#include "hostWindow.h"
#include "keyTranslation.h"
#include "platform/native/endingStatus.h"
#include "platform/native/frameDeadline.h"
#include "platform/native/wallClock.h"
#include "platform/options/windowId.h"
#include "quietStderr.h"

namespace wormfall {
namespace {

bool losesPicture(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        return true;
    default:
        return false;
    }
}

bool switchesFullscreen(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || !(event.key.keysym.mod & KMOD_ALT)) return false;
    const SDL_Scancode key = event.key.keysym.scancode;
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

} // namespace

SdlPlatform::~SdlPlatform() {
    closeDisplay();
}

std::string SdlPlatform::openDisplay() {
    if (window_) return {};
    const bool foreign = options_.target != TargetWindow::own;
    // With no display SDL would otherwise fall back, silently, to an invisible window; another
    // client's window is an X window. The user's SDL_VIDEODRIVER still wins (tests choose the
    // dummy driver that way).
    if (!SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, foreign ? "x11" : "x11,wayland,kmsdrm");
    // The window surface itself, not one SDL makes behind our back from a renderer (which
    // loads OpenGL); where the driver has none (Wayland), a renderer is opened below.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    hearDisplayFaults();
    // With no session bus SDL's D-Bus library would launch one (a fork and a search of the
    // PATH before the first frame) for services this program does not use; an address that
    // cannot connect makes it give up at once. A session that has a bus keeps its own address.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 0);
    int started;
    {
        const QuietStderr quiet;
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        return reason;
    }
    videoStarted_ = true;

    const std::string why = foreign ? openForeignWindow() : openOwnWindow();
    if (!why.empty()) {
        closeDisplay();
        return why;
    }

    // The display gone while the window opened fails the opening, as its other faults do.
    if (std::string lost = displayLoss(window_, false); !lost.empty()) {
        closeDisplay();
        return lost;
    }

    // Another client's window is watched from the moment it is taken.
    if (!foreign) watchWindow(window_);
    display_ = displayConnection(window_);
    // A frame there pumps SDL only when something came, a quit signal among them.
    if (display_.socket >= 0) hearQuitSignals();
    output_.open(window_);
    deadline_.reset();
    modifiers_ = static_cast<Uint16>(SDL_GetModState());
    output_.redrawIfAsked();
    return {};
}

std::string SdlPlatform::openOwnWindow() {
    int scale = options_.scale;
    SDL_Rect usable{};
    if (scale <= 0)
        scale =
            SDL_GetDisplayUsableBounds(0, &usable) == 0 ? firstWindowScale(usable.w, usable.h) : 1;
    // Made hidden and shown at once, as SDL would show it, but mapped first so that a display
    // gone meanwhile is noticed rather than waited for.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_ClearError();
    window_ = SDL_CreateWindow("wormfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screenWidth * scale, screenHeight * scale, flags);
    if (!window_) return sdlReasonOr("the window could not be made");
    surviveConnectionLoss(window_);
    if (!mapFirst(window_)) return displayLoss(window_, false);
    SDL_ShowWindow(window_);
    forgetMapped(window_);
    // SDL gives no reason when the driver has no surface and may not make one.
    if (!SDL_GetWindowSurface(window_) && !output_.openRenderer(window_))
        return sdlReasonOr("the window has no surface to draw on, and no renderer");
    // Below 640 x 480 the picture would be a thumbnail.
    SDL_SetWindowMinimumSize(window_, screenWidth, screenHeight);
    setIcon();
    SDL_ShowCursor(options_.fullscreen ? SDL_DISABLE : SDL_ENABLE);
    SDL_StartTextInput();
    return {};
}

// Nothing of the window is changed but the input it gives this client: no title, no icon, no
// minimum size, and no text input, which would select keys on it.
std::string SdlPlatform::openForeignWindow() {
    unsigned long id = options_.windowId;
    if (options_.target == TargetWindow::root) {
        if (const char* named = SDL_getenv("XSCREENSAVER_WINDOW")) {
            const std::optional<unsigned long> parsed = parseWindowId(named);
            if (!parsed) return std::string("XSCREENSAVER_WINDOW is not a window id: ") + named;
            id = *parsed;
        } else {
            const std::optional<unsigned long> root = rootWindowId();
            if (!root) return "no X display to draw on";
            id = *root;
        }
    }
    std::string why;
    window_ = openHostWindow(id, why);
    if (!window_) return why;
    surviveConnectionLoss(window_);
    SDL_ClearError();
    if (SDL_GetWindowSurface(window_)) return {};
    return sdlReasonOr("no surface to draw on in the window");
}

std::string SdlPlatform::sdlReasonOr(const char* ownReason) {
    std::string reason = SDL_GetError();
    return reason.empty() ? ownReason : reason;
}

void SdlPlatform::setIcon() {
    RgbaImage& icon = options_.icon;
    if (icon.pixels.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    // Without an icon the window still works; the desktop shows a generic one.
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void SdlPlatform::switchFullscreen() {
    const bool toFullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
    // SDL keeps the window's size and place from before and gives them back on the way out.
    if (SDL_SetWindowFullscreen(window_, toFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return;
    SDL_ShowCursor(toFullscreen ? SDL_DISABLE : SDL_ENABLE);
    output_.everythingNextTime();
}

void SdlPlatform::closeDisplay() {
    // The sound goes first. With the window destroyed before it, a run ended by a flood of keys
    // now and then died of an X error (BadWindow in a SendEvent), with status 1.
    clearQueuedAudio(audio_);
    closeAudio(audio_);
    // From here SDL may wait on the display. A loss while it does ends the process with the
    // status the run has ended with; one that had not ended (the window failed as it opened)
    // fails.
    const LossEndsProcess endOnLoss(decidedEndingStatus().value_or(1));
    // Once the display has gone SDL's teardown would wait for it for ever (for an X window's
    // unmap); the window and SDL's video are left to the end of the process.
    const bool lost = window_ && !displayLoss(window_, true).empty();
    output_.close();
    stopWatching(); // SDL leaves another client's window in place
    if (display_.socket >= 0) stopHearingQuitSignals();
    display_ = {};
    if (window_ && !lost) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_ && !lost) SDL_Quit();
    videoStarted_ = false;
}

bool SdlPlatform::handleEvent(const SDL_Event& event, Input& input) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) modifiers_ = event.key.keysym.mod;
    if (event.type == SDL_WINDOWEVENT && losesPicture(event.window)) output_.everythingNextTime();
    noteWindowEvent(event);
    // With --saver any key is the user coming back, Alt+Enter too.
    if (options_.keysQuit && event.type == SDL_KEYDOWN) {
        input.quitPending = true;
        return false;
    }
    // Alt+Enter belongs to the desktop: it never reaches the animation.
    if (switchesFullscreen(event)) {
        if (!event.key.repeat) switchFullscreen();
        return false;
    }
    return applyKeyAction(translateKey(event, modifiers_), input);
}

bool SdlPlatform::takeQueued(Input& input) {
    bool breakSeen = false;
    SDL_Event event;
    // SDL_PollEvent would ask the display for more before each event; the queue alone is enough.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        breakSeen |= handleEvent(event, input);
    // The window taken away (by its host, or by another client) ends the run as when it is
    // closed; the display gone fails it.
    if (watchedWindowGone()) input.quitPending = true;
    if (input.displayLost.empty()) input.displayLost = displayLoss(window_, input.quitPending);
    if (!input.displayLost.empty()) input.quitPending = true;
    output_.redrawIfAsked();
    return breakSeen;
}

bool SdlPlatform::drainEvents(Input& input) {
    SDL_PumpEvents();
    return takeQueued(input);
}

void SdlPlatform::waitUntil(Clock::time_point deadline, Input& input) {
    if (display_.socket >= 0) {
        // SDL pumps only for what came while the frame was drawn and sent (an empty pump
        // still reads the socket twice), then a sleep on the connection wakes when more comes.
        if (quitSignalCame() || eventsArrived(display_)) drainEvents(input);
        while (!input.quitPending && waitForDisplay(display_.socket, deadline))
            drainEvents(input);
        inputFresh_ = true;
        return;
    }
    // Each wait asks the display once for what has arrived, and wakes when something does.
    bool asked = false;
    while (!input.quitPending) {
        const auto now = Clock::now();
        if (now >= deadline) break;
        // Rounded up, so the wait never ends just short of the deadline and spins on.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        SDL_Event event;
        asked = true;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))) {
            handleEvent(event, input);
            takeQueued(input);
        }
    }
    // A frame already late waited for nothing, and asks here.
    if (asked)
        takeQueued(input);
    else
        drainEvents(input);
    inputFresh_ = true;
}

void SdlPlatform::present(const Screen& screen, double period, Input& input) {
    if (!window_) return;
    output_.show(screen);
    inputFresh_ = false;
    closeAudioWhenIdle(audio_, SDL_GetTicks64());
    if (period <= 0) {
        drainEvents(input);
        return;
    }
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    deadline_ = nextDeadline(deadline_, step, Clock::now());
    waitUntil(*deadline_, input);
}

// Right after a paced frame's wait the display has just been asked (a poll of the keyboard
// follows every crawl frame); asking again would cost a wake-up of the display connection for
// what can only have arrived in the few microseconds since, which the next frame gathers.
void SdlPlatform::pumpInput(Input& input) {
    if (!window_) return;
    if (inputFresh_) {
        inputFresh_ = false;
        takeQueued(input);
        return;
    }
    drainEvents(input);
}

void SdlPlatform::waitForKey(const Screen& screen, Input& input) {
    // Without a window no key can ever come; waiting would hang the program.
    if (!window_) {
        input.quitPending = true;
        return;
    }
    output_.show(screen);
    inputFresh_ = false;
    if (drainEvents(input)) return;
    while (input.keys.count == 0 && !input.quitPending) {
        if (display_.socket >= 0) {
            // On X the wait is on the connection, which also wakes when the display goes away
            // (SDL's own wait would spin on a closed connection, never telling).
            if (!eventsArrived(display_))
                waitForDisplay(display_.socket, Clock::now() + std::chrono::seconds(1));
            if (drainEvents(input)) return;
            continue;
        }
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) {
            SDL_Delay(10); // an error of the event queue: do not spin on it
            continue;
        }
        // Everything that came with it is handled too, before a break returns.
        const bool breakSeen = handleEvent(event, input);
        // A break is noticed by the caller's next step; waiting on would hide it until a key.
        if (drainEvents(input) || breakSeen) return;
    }
}

double SdlPlatform::timeOfDay() {
    return systemTimeOfDay();
}

void SdlPlatform::startTone(int frequency, double seconds) {
    if (options_.sound) queueTone(audio_, frequency, seconds);
}

void SdlPlatform::waitForTone() {
    waitForQueuedAudio(audio_);
}

void SdlPlatform::stopTone() {
    clearQueuedAudio(audio_);
}

} // namespace wormfall
