#include "displayWait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>
#include <ctime>
#include <thread>

namespace wormfall {

int displaySocket(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

bool waitForDisplay(int socket, FrameClock::time_point deadline) {
    const auto left = deadline - FrameClock::now();
    if (left <= FrameClock::duration::zero()) return false;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                        static_cast<long>(ns % 1'000'000'000)};
    pollfd watched{socket, POLLIN, 0};
    const int ready = ppoll(&watched, 1, &wait, nullptr);
    if (ready >= 0) return ready > 0;
    // A signal ends the sleep early: the caller's pump then hears of it (SDL turns SIGINT and
    // SIGTERM into a quit there). Any other failure: the frame is slept out.
    if (errno == EINTR) return true;
    std::this_thread::sleep_until(deadline);
    return false;
}

} // namespace wormfall
