// A test of a real screensaver host: an X server of its own (as the window tests have one), and
// this build installed in a /usr of the test's own. Without root, or without the host's programs,
// the test is skipped with its reason; under CI=true it fails instead.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "childProcess.h"
#include "privateUsr.h"
#include "windowRun.h"

namespace wormfall::testing {

class HostTest : public WindowTest {
  protected:
    void SetUp() override;

    // Skips the test (fails it on CI) unless every one of `programs` is on PATH.
    void requirePrograms(const std::vector<std::string>& programs);
    // Skips the test (fails it on CI) when `why` says why a host cannot run here.
    void requireNoProblem(const std::string& why);
    // Installs this build with `prefix` in the test's /usr. Called with ASSERT_NO_FATAL_FAILURE.
    void install(const std::string& prefix);

    // What a host's session is given: only these (and a sanitizer build's own options), so
    // that nothing of the caller's desktop reaches it.
    std::vector<std::string> hostEnvironment(const std::filesystem::path& home,
                                             const std::vector<std::string>& extra) const;

    // Takes pictures of the whole screen until one passes `test`, for at most `seconds` and
    // while `host` runs.
    template <typename Test>
    std::optional<Picture> awaitScreen(double seconds, ChildProcess& host, Test test) {
        const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < giveUp && host.running()) {
            auto picture = run.screenPicture();
            if (picture && test(*picture)) return picture;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // Waits up to `seconds` until no process runs `program`; returns those still running.
    std::vector<pid_t> awaitNoProcess(const std::filesystem::path& program, double seconds);

    // The pictures of the crawl a saver shows on the whole screen: worms and black only.
    void expectOnlyTheCrawlsColours(const Picture& picture);

    PrivateUsr usr;
};

} // namespace wormfall::testing
