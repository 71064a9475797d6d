/*
 * Prepares a test that runs a real screensaver host and checks what the host leaves behind. Setup
 * opens the private /usr before the window fixture's own setup, and a reason not to run becomes a
 * skip, or a failure on CI. Tests then check for programs, install the build and pass the host a
 * small, explicit environment.
 */
#include "hostTest.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace wormfall::testing {

void HostTest::SetUp() {
    requireNoProblem(usr.open());
    // FAIL and GTEST_SKIP return only from requireNoProblem, so the caller has to look at the
    // outcome and stop by itself.
    if (HasFatalFailure() || IsSkipped()) return;
    WindowTest::SetUp();
}

void HostTest::requireNoProblem(const std::string& why) {
    if (why.empty()) return;
    if (onCi()) FAIL() << why;
    GTEST_SKIP() << "the host cannot run here: " << why;
}

void HostTest::requirePrograms(const std::vector<std::string>& programs) {
    const char* path = std::getenv("PATH");
    for (const std::string& program : programs) {
        bool found = false;
        std::istringstream folders(path ? path : "");
        // An unset PATH yields no folders, so the first program counts as missing. Empty entries
        // are passed over: "/usr/bin::/bin" tries just /usr/bin and /bin.
        for (std::string folder; !found && std::getline(folders, folder, ':');)
            found = !folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0;
        if (!found) return requireNoProblem(program + " is not installed");
    }
}

void HostTest::install(const std::string& prefix) {
    const std::string said = usr.install(WORMFALL_BUILD_DIR, prefix);
    ASSERT_EQ(said, "");
}

std::vector<std::string> HostTest::hostEnvironment(const std::filesystem::path& home,
                                                   const std::vector<std::string>& extra) const {
    std::vector<std::string> environment{"DISPLAY=" + run.display(), "HOME=" + home.string(),
                                         "PATH=/usr/local/bin:/usr/bin:/bin"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

std::vector<pid_t> HostTest::awaitNoProcess(const std::filesystem::path& program, double seconds) {
    const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
    // Looked up once before the deadline is tested, so even zero seconds gives a real answer.
    auto left = processesRunning(program);
    while (!left.empty() && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = processesRunning(program);
    }
    return left;
}

void HostTest::expectOnlyTheCrawlsColours(const Picture& picture) {
    const ColourCount colours = countColours(picture, 0, 0, screenWidth, screenHeight);
    EXPECT_EQ(colours.other + colours.white, 0) << "colours other than the worms' and black";
}

} // namespace wormfall::testing
