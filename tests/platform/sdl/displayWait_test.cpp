#include "platform/sdl/displayWait.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace wormfall {
namespace {

void ignoreAlarm(int) {}

// A connected pair of sockets standing in for the display connection, closed at the end.
struct SocketPair {
    int ends[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    ~SocketPair() {
        close(ends[0]);
        close(ends[1]);
    }
};

TEST(DisplayWait, WakesForDataOrASignalAndOtherwiseSleepsToTheDeadline) {
    SocketPair pair;
    const auto soon = [](int ms) { return FrameClock::now() + std::chrono::milliseconds(ms); };

    const auto deadline = soon(20);
    EXPECT_FALSE(waitForDisplay(pair.ends[0], deadline));
    EXPECT_GE(FrameClock::now(), deadline);
    EXPECT_FALSE(waitForDisplay(pair.ends[0], FrameClock::now() - std::chrono::seconds(1)));

    // Had it slept on, these would come back false after ten seconds.
    ASSERT_EQ(write(pair.ends[1], "x", 1), 1);
    EXPECT_TRUE(waitForDisplay(pair.ends[0], soon(10'000)));
    char byte = 0;
    ASSERT_EQ(read(pair.ends[0], &byte, 1), 1);

    struct sigaction alarm {};
    alarm.sa_handler = ignoreAlarm; // no SA_RESTART, as SDL installs its own
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGALRM, &alarm, &before), 0);
    itimerval once{};
    once.it_value.tv_usec = 50'000;
    ASSERT_EQ(setitimer(ITIMER_REAL, &once, nullptr), 0);
    EXPECT_TRUE(waitForDisplay(pair.ends[0], soon(10'000)));
    sigaction(SIGALRM, &before, nullptr);
}

TEST(DisplayWait, NoWindowHasNoSocket) {
    EXPECT_EQ(displaySocket(nullptr), -1);
}

} // namespace
} // namespace wormfall
