#include "displayWait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

namespace wormfall {
namespace {

constexpr std::array<int, 2> quitSignals{SIGINT, SIGTERM};
volatile std::sig_atomic_t quitSignalled = 0;
// Per quit signal, the handler it had before and whether it is heard here now.
struct HandedOn {
    struct sigaction before;
    bool heard;
};
std::array<HandedOn, quitSignals.size()> handedOn{};
struct sigaction hearing {};

void noteQuitSignal(int number, siginfo_t* info, void* context) {
    quitSignalled = 1;
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        if (quitSignals[i] != number) continue;
        const struct sigaction& before = handedOn[i].before;
        if (before.sa_flags & SA_SIGINFO)
            before.sa_sigaction(number, info, context);
        else
            before.sa_handler(number);
        // SDL's handler puts itself back in place; this one goes back in front of it.
        sigaction(number, &hearing, nullptr);
    }
}

} // namespace

DisplayConnection displayConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, ConnectionNumber(info.info.x11.display)};
}

bool eventsArrived(const DisplayConnection& connection) {
    return XEventsQueued(static_cast<Display*>(connection.display), QueuedAfterReading) > 0;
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

void hearQuitSignals() {
    hearing.sa_sigaction = noteQuitSignal;
    hearing.sa_flags = SA_SIGINFO; // no SA_RESTART: the signal must end a sleep on the socket
    sigemptyset(&hearing.sa_mask);
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        auto& [before, heard] = handedOn[i];
        if (heard || sigaction(quitSignals[i], nullptr, &before) != 0) continue;
        const bool isFunction = (before.sa_flags & SA_SIGINFO)
                                    ? before.sa_sigaction != nullptr
                                    : before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN;
        heard = isFunction && sigaction(quitSignals[i], &hearing, nullptr) == 0;
    }
}

void stopHearingQuitSignals() {
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        auto& [before, heard] = handedOn[i];
        if (heard) sigaction(quitSignals[i], &before, nullptr);
        heard = false;
    }
}

bool quitSignalCame() {
    const bool came = quitSignalled != 0;
    quitSignalled = 0;
    return came;
}

} // namespace wormfall
