// MATE's screensaver with wormfall as its one theme, installed under /usr as a package installs
// it: the host runs an entry's command only from its own list of folders, so the entry names the
// program by the link in xscreensaver's folder.
#include <gtest/gtest.h>

#include "hostTest.h"
#include "mateSession.h"

namespace wormfall {
namespace {

using namespace testing;

using MateScreensaver = HostTest;

// Nothing of wormfall before the host blanks the screen; --activate starts it, and within
// seconds the screen shows the crawl (at 2x on this 1280 x 1024 screen); --deactivate ends it:
// no process of it is left and the screen no longer shows it.
TEST_F(MateScreensaver, RunsTheInstalledEntryAndEndsIt) {
    requirePrograms(
        {"mate-screensaver", "mate-screensaver-command", "dbus-run-session", "gsettings"});
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(install("/usr"));
    const std::filesystem::path program = "/usr/games/wormfall";

    MateSession host;
    requireNoProblem(host.start(dir.path, hostEnvironment(dir.path, {}), "screensavers-wormfall"));
    if (HasFatalFailure() || IsSkipped()) return;
    const auto before = run.screenPicture();
    ASSERT_TRUE(before);
    EXPECT_FALSE(crawling(*before));
    EXPECT_TRUE(processesRunning(program).empty());

    ASSERT_EQ(host.command("--activate").status, 0) << host.log();
    const auto activated = Clock::now();
    const auto shown = awaitScreen(15, host.session(), crawling);
    // The host says "No command set for job." when it refused the entry's command.
    ASSERT_TRUE(shown) << "no crawl on the screen\n" << host.log();
    std::printf("--activate to the crawl on the screen: %.2f s\n",
                secondsBetween(activated, Clock::now()));
    expectOnlyTheCrawlsColours(*shown);
    EXPECT_EQ(processesRunning(program).size(), 1u);

    ASSERT_EQ(host.command("--deactivate").status, 0) << host.log();
    EXPECT_TRUE(awaitNoProcess(program, 10).empty()) << "a wormfall process is left\n"
                                                     << host.log();
    EXPECT_TRUE(awaitScreen(10, host.session(), [](const Picture& p) { return !crawling(p); }))
        << "the crawl stays on the screen";
    EXPECT_TRUE(host.session().running()) << host.log();
}

} // namespace
} // namespace wormfall
