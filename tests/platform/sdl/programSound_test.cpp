// The real program's sound device, seen from outside: SDL's audio thread (one per open device)
// among the program's threads, and the file SDL's disk driver creates as it opens the device.
#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "windowRun.h"

namespace wormfall {
namespace {

using namespace testing;

using ProgramSound = WindowTest;

// Whether a thread of SDL's audio device runs in the process.
bool audioThreadIn(pid_t pid) {
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error))
        if (fileText(task.path() / "comm").rfind("SDLAudio", 0) == 0) return true;
    return false;
}

// No device while the crawl runs; the tone opens it, and it is closed again after its silence,
// during the figure's rise, before the program ends with status 0 and the tone in the file.
TEST_F(ProgramSound, TheDeviceIsOpenOnlyAroundTheTone) {
    ASSERT_NO_FATAL_FAILURE(startToCrawl());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const pid_t pid = run.program().pid();
    EXPECT_FALSE(audioThreadIn(pid));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "tone.raw"));

    ASSERT_TRUE(run.typeKey("a"));
    const auto key = Clock::now();
    std::optional<Clock::time_point> opened, closed;
    while (run.program().running() && !closed) {
        const bool open = audioThreadIn(pid);
        if (open && !opened) opened = Clock::now();
        if (!open && opened && run.program().running()) closed = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(opened) << "no device opened for the tone\n" << run.report();
    ASSERT_TRUE(closed) << "the device stayed open to the end\n" << run.report();
    std::printf("the key to the device opened: %.2f s, open for %.2f s\n",
                secondsBetween(key, *opened), secondsBetween(*opened, *closed));
    EXPECT_EQ(run.program().waitFor(30), 0) << run.report();
    const std::string raw = fileText(dir.path / "tone.raw");
    EXPECT_NE(raw.find_first_not_of('\0'), std::string::npos) << "no tone in the file";
}

} // namespace
} // namespace wormfall
