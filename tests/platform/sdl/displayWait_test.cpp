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

// Stands in for SDL's handler, which puts itself back in place each time it runs.
int handedOnCount = 0;
void countAndStayInPlace(int number) {
    ++handedOnCount;
    signal(number, countAndStayInPlace);
}

TEST(DisplayWait, QuitSignalsAreNotedAndHandedOnWhileHeard) {
    struct sigaction counting {};
    counting.sa_handler = countAndStayInPlace;
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGTERM, &counting, &before), 0);
    quitSignalCame(); // whatever an earlier test left

    hearQuitSignals();
    for (int time = 1; time <= 2; ++time) {
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_TRUE(quitSignalCame()) << "signal " << time;
        EXPECT_FALSE(quitSignalCame()) << "asked twice after signal " << time;
        EXPECT_EQ(handedOnCount, time);
    }
    stopHearingQuitSignals();

    // The handler that was there before is back, alone.
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_FALSE(quitSignalCame());
    EXPECT_EQ(handedOnCount, 3);
    sigaction(SIGTERM, &before, nullptr);
}

TEST(DisplayWait, DefaultAndIgnoredSignalsAreLeftAlone) {
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &before), 0);
    for (const auto disposition : {SIG_DFL, SIG_IGN}) {
        signal(SIGINT, disposition);
        hearQuitSignals();
        struct sigaction now {};
        sigaction(SIGINT, nullptr, &now);
        EXPECT_FALSE(now.sa_flags & SA_SIGINFO);
        EXPECT_EQ(now.sa_handler, disposition);
        stopHearingQuitSignals();
    }
    sigaction(SIGINT, &before, nullptr);
}

TEST(DisplayWait, NoWindowHasNoConnection) {
    EXPECT_EQ(displayConnection(nullptr).socket, -1);
}

} // namespace
} // namespace wormfall
