// One run of the real program on its native Wayland window, in a compositor of the test's own:
// weston on its X11 backend inside Xvfb (photographed from the X side with ImageMagick's import,
// typed at with xdotool into weston's window, since weston has neither a screen-copy nor a
// virtual-keyboard protocol), or sway headless (photographed with grim, typed at with wtype).
// sway refuses root, so it, the program and its tools run as an unprivileged user with a
// runtime directory of that user's. The program's time of day is fixed (through faketime), so
// that its crawl is the recorder's. Everything is ended by its own pid, also on a failure.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/childProcess.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/windowRun.h"

namespace wormfall::testing {

enum class Compositor { weston, sway };
const char* compositorName(Compositor compositor);

// The time of day the program is given: noon, 43200 seconds.
inline constexpr double fixedTimeOfDay = 43200;

class CompositorRun {
  public:
    CompositorRun() = default;
    CompositorRun(const CompositorRun&) = delete;
    CompositorRun& operator=(const CompositorRun&) = delete;
    ~CompositorRun();

    // Starts the compositor with one output of width x height device pixels at `outputScale`;
    // "" or why it is not to be had.
    std::string start(Compositor compositor, const std::filesystem::path& dir, int width,
                      int height, int outputScale = 1);

    // The program on the compositor, its standard error to dir/stderr.txt, its tone to
    // SDL's dummy audio; `extra` variables besides.
    void startProgram(const std::vector<std::string>& args,
                      const std::vector<std::string>& extra = {});

    // The whole output as the compositor shows it.
    std::optional<Picture> screenshot();
    // Takes screenshots until one passes `test`, for at most `seconds` and while the program
    // runs.
    template <typename Test> std::optional<Picture> awaitPicture(double seconds, Test test) {
        const auto giveUp = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < giveUp && program_ && program_->running()) {
            auto picture = screenshot();
            if (picture && test(*picture)) return picture;
        }
        return std::nullopt;
    }
    // A key as xdotool names it ("a", "alt+Return", "question").
    bool typeKey(const std::string& key);
    // Holds the key down for `seconds`, then lets it go.
    bool holdKey(const std::string& key, double seconds);
    // Asks the compositor to close the program's window, as its close button would (on weston
    // the button itself is clicked, above the right end of the picture shown).
    bool closeWindow(int pictureRight, int pictureTop);
    void killCompositor();

    // The variables a client of the compositor needs (the display, the runtime directory).
    std::vector<std::string> clientEnvironment() const;
    ChildProcess& program() { return *program_; }
    // The process that runs the program itself (below faketime and setpriv); -1 when none.
    pid_t programProcess() const;
    std::string programErrors() const;
    std::string report() const;

  private:
    std::vector<std::string> asUser(const std::vector<std::string>& argv) const;
    std::vector<std::string> environment(const std::vector<std::string>& extra) const;

    Compositor compositor_ = Compositor::weston;
    WindowRun x_; // weston's X server
    std::filesystem::path dir_;
    std::filesystem::path runtimeDir_;
    std::string waylandDisplay_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> program_;
    std::filesystem::path serverLog_;
    std::filesystem::path stderrPath_;
    std::filesystem::path programPath_; // the program, or the user's copy of it
    std::string lastSeen_ = "none";
    int width_ = 0;
    int height_ = 0;
    std::string westonWindow_; // weston's X window
};

// The crawl frames of the recorder's run at the fixed time of day, from the first to `last`:
// a screenshot's frame number when its picture is one of them exactly. A picture of the moving
// crawl may be caught between two frames on weston (its X11 window is written in pieces); the
// crawl held under the credit line ("?") is still, and is compared outside the line's cells.
class RecordedCrawl {
  public:
    explicit RecordedCrawl(int last);
    // The crawl frame the picture shows exactly (each screen pixel a whole square of its
    // colour, at the picture's scale, black around it), or none; `underCredit`: outside the
    // credit line's cells.
    std::optional<int> frameShown(const Picture& picture, bool underCredit = false) const;

  private:
    // Of each frame's indices, whole and with the credit's cells blank: its number.
    std::unordered_map<std::size_t, int> whole_;
    std::unordered_map<std::size_t, int> underCredit_;
};

} // namespace wormfall::testing
