/*
 * Turns SIGINT and SIGTERM into bytes on a pipe: the handler writes, takeQuitSignal drains. The
 * pipe and the saved actions are shared by the whole process and watchers are not counted, so one
 * stop ends the watch for everyone.
 */
#include "quitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace wormfall {
namespace {

constexpr std::array<int, 2> quitSignals{SIGINT, SIGTERM};
int pipeEnds[2] = {-1, -1};
std::array<struct sigaction, quitSignals.size()> before{};
std::array<bool, quitSignals.size()> heard{};

void noteQuit(int) {
    // The handler may interrupt code that is about to read errno, so write must not leave its own
    // there.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

int watchQuitSignals() {
    if (pipeEnds[0] >= 0) return pipeEnds[0];
    // Neither end blocks: a full pipe cannot stall the handler, and the draining read ends once
    // the pipe is empty.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return -1;
    }
    struct sigaction hearing {};
    hearing.sa_handler = noteQuit;
    sigemptyset(&hearing.sa_mask);
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        heard[i] = false;
        if (sigaction(quitSignals[i], nullptr, &before[i]) != 0) continue;
        if (before[i].sa_handler == SIG_IGN) continue;
        heard[i] = sigaction(quitSignals[i], &hearing, nullptr) == 0;
    }
    return pipeEnds[0];
}

void stopWatchingQuitSignals() {
    if (pipeEnds[0] < 0) return;
    // The old actions return before the pipe closes, so the handler does not write to a closed
    // descriptor.
    for (std::size_t i = 0; i < quitSignals.size(); ++i)
        if (heard[i]) sigaction(quitSignals[i], &before[i], nullptr);
    heard.fill(false);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

bool takeQuitSignal() {
    if (pipeEnds[0] < 0) return false;
    char bytes[16];
    bool came = false;
    while (read(pipeEnds[0], bytes, sizeof bytes) > 0)
        came = true;
    return came;
}

} // namespace wormfall
