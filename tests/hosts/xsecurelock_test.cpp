// xsecurelock with wormfall as its saver, named as a user names it in XSECURELOCK_SAVER: by its
// bare name, found in xsecurelock's own folder of savers, for an install under /usr, and by an
// absolute path, the one way it finds an install under another prefix. Any other name falls
// back to its blank saver without a word, so the screen is what tells.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hostTest.h"

namespace wormfall {
namespace {

using namespace testing;

struct SaverName {
    const char* name;
    const char* prefix; // installed with this prefix
    const char* saver;  // XSECURELOCK_SAVER
};

// In the test's name, the value it is given.
void PrintTo(const SaverName& name, std::ostream* out) {
    *out << name.saver;
}

class Xsecurelock : public HostTest, public ::testing::WithParamInterface<SaverName> {};

// While it locks, the screen shows the crawl (at 2x on this 1280 x 1024 screen), with one
// process of the installed program; SIGTERM ends xsecurelock and its saver: no process of it
// is left and the screen no longer shows it.
TEST_P(Xsecurelock, ShowsTheCrawlWhileItLocksAndEndsWithIt) {
    requirePrograms({"xsecurelock"});
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string prefix = GetParam().prefix;
    ASSERT_NO_FATAL_FAILURE(install(prefix));
    const std::filesystem::path program = prefix + "/games/wormfall";

    const auto log = dir.path / "xsecurelock.txt";
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ChildProcess lock(SpawnSetup{
        {"xsecurelock"},
        hostEnvironment(dir.path, {std::string("XSECURELOCK_SAVER=") + GetParam().saver}),
        out,
        out,
        -1,
        -1});
    close(out);
    ASSERT_TRUE(lock.started());
    const auto shown = awaitScreen(15, lock, crawling);
    ASSERT_TRUE(shown) << "no crawl on the screen\n" << fileText(log);
    expectOnlyTheCrawlsColours(*shown);
    EXPECT_EQ(processesRunning(program).size(), 1u);

    ::kill(lock.pid(), SIGTERM);
    EXPECT_NE(lock.waitFor(10), -1) << "xsecurelock goes on after SIGTERM\n" << fileText(log);
    EXPECT_TRUE(awaitNoProcess(program, 10).empty()) << "a wormfall process is left\n"
                                                     << fileText(log);
    const auto after = run.screenPicture();
    ASSERT_TRUE(after);
    EXPECT_FALSE(crawling(*after)) << "the crawl stays on the screen";
}

INSTANTIATE_TEST_SUITE_P(
    Named, Xsecurelock,
    ::testing::Values(SaverName{"BareNameInItsFolder", "/usr", "saver_wormfall"},
                      SaverName{"AbsolutePathUnderUsrLocal", "/usr/local",
                                "/usr/local/libexec/xsecurelock/saver_wormfall"}),
    [](const ::testing::TestParamInfo<SaverName>& info) { return info.param.name; });

} // namespace
} // namespace wormfall
