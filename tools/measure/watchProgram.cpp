// Runs the program under an X display and watches it from outside, as a user would see it: when
// its window first shows something, what it costs while it crawls, how soon a key shows on the
// screen, and how soon a key in the rise ends it. The window's drawing is seen through the X
// server's damage reports; keys are typed through the XTEST extension, so every time stamp is
// taken here, on one monotonic clock, with no tool started in between.
//
// watchProgram PROGRAM [CRAWL_SECONDS [SERVER_PID]]
// prints one "name value unit" line per figure; exits 1 when a step did not happen in time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// The few calls of the damage and test extensions used here; their libraries are on every X
// system, their development headers often not.
extern "C" {
typedef XID Damage;
typedef XID XserverRegion;
Bool XDamageQueryExtension(Display*, int*, int*);
Damage XDamageCreate(Display*, Drawable, int);
void XDamageDestroy(Display*, Damage);
void XDamageSubtract(Display*, Damage, XserverRegion, XserverRegion);
Bool XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);
}
constexpr int damageRawRectangles = 0; // XDamageReportRawRectangles
constexpr int damageNonEmpty = 3;      // XDamageReportNonEmpty
constexpr int damageNotify = 0;        // XDamageNotify

// As the damage library lays out its event.
struct DamageNotifyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    Damage damage;
    int level;
    Bool more;
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
};

namespace wormfall {
namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void report(const char* name, double value, const char* unit) {
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "watchProgram: %s\n", what);
    std::exit(1);
}

// CPU time the process has run, in seconds, from the scheduler's nanosecond count.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    if (!(in >> ns)) return -1;
    return ns * 1e-9;
}

// A field of /proc/PID/status in kB (VmHWM, VmRSS), or -1.
long statusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

struct Watch {
    Display* display = nullptr;
    int damageBase = 0;
    Window window = 0;
    Damage damage = 0;
    pid_t child = 0;
    bool exited = false;
    int status = 0;
    rusage usage{};
    double exitTime = 0;
    double goneTime = 0; // the window destroyed
};

// Whether the window shows anything but black within the rectangle.
bool shows(Watch& w, const XRectangle& r, unsigned long wanted, bool anyNonBlack) {
    if (r.width == 0 || r.height == 0) return false;
    XImage* image = XGetImage(w.display, w.window, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool found = false;
    for (int y = 0; y < r.height && !found; ++y)
        for (int x = 0; x < r.width && !found; ++x) {
            const unsigned long p = XGetPixel(image, x, y) & 0xFFFFFFul;
            found = anyNonBlack ? p != 0 : p == wanted;
        }
    XDestroyImage(image);
    return found;
}

void noteExit(Watch& w) {
    if (w.exited) return;
    const pid_t got = wait4(w.child, &w.status, WNOHANG, &w.usage);
    if (got == w.child) {
        w.exited = true;
        w.exitTime = now();
    }
}

// Waits up to `seconds` for the next X event (true) while noticing the child's end.
bool nextEvent(Watch& w, XEvent& event, double seconds, double& at) {
    const double until = now() + seconds;
    for (;;) {
        if (XPending(w.display) > 0) {
            XNextEvent(w.display, &event);
            at = now();
            if (event.type == DestroyNotify && event.xdestroywindow.window == w.window &&
                w.goneTime == 0)
                w.goneTime = at;
            return true;
        }
        noteExit(w);
        const double left = until - now();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(w.display), POLLIN, 0};
        poll(&fd, 1, std::max(1, std::min(5, static_cast<int>(left * 1000))));
    }
}

bool isDamage(const Watch& w, const XEvent& event) {
    return event.type == w.damageBase + damageNotify &&
           reinterpret_cast<const DamageNotifyEvent&>(event).drawable == w.window;
}

const XRectangle& damageArea(const XEvent& event) {
    return reinterpret_cast<const DamageNotifyEvent&>(event).area;
}

void typeKey(Watch& w, KeySym symbol, bool shifted) {
    const unsigned shift = XKeysymToKeycode(w.display, XK_Shift_L);
    const unsigned key = XKeysymToKeycode(w.display, symbol);
    if (shifted) XTestFakeKeyEvent(w.display, shift, True, 0);
    XTestFakeKeyEvent(w.display, key, True, 0);
    XTestFakeKeyEvent(w.display, key, False, 0);
    if (shifted) XTestFakeKeyEvent(w.display, shift, False, 0);
    XSync(w.display, False);
}

// Waits until the window shows `wanted` (or anything but black) in a freshly drawn area that
// intersects the rows [top, bottom); returns the time of the damage report, or -1.
double waitForDrawing(Watch& w, double seconds, int top, int bottom, unsigned long wanted,
                      bool anyNonBlack) {
    const double until = now() + seconds;
    XEvent event;
    double at = 0;
    while (now() < until && !w.exited) {
        if (!nextEvent(w, event, until - now(), at)) continue;
        if (!isDamage(w, event)) continue;
        XRectangle r = damageArea(event);
        if (r.y + r.height <= top || r.y >= bottom) continue;
        const int cutTop = std::max<int>(r.y, top);
        const int cutBottom = std::min<int>(r.y + r.height, bottom);
        r.y = static_cast<short>(cutTop);
        r.height = static_cast<unsigned short>(cutBottom - cutTop);
        if (shows(w, r, wanted, anyNonBlack)) return at;
    }
    return -1;
}

// Lets damage reports pass for `seconds`, counting frames: reports more than 4 ms apart begin a
// new frame. The window's damage is then reported only when it becomes non-empty, and each
// report empties it again, so a frame gives one report or a few, not one per rectangle sent.
int countFrames(Watch& w, double seconds) {
    const double until = now() + seconds;
    XEvent event;
    double at = 0, last = -1;
    int frames = 0;
    while (now() < until && !w.exited) {
        if (!nextEvent(w, event, until - now(), at) || !isDamage(w, event)) continue;
        if (w.damage) {
            XDamageSubtract(w.display, w.damage, None, None);
            XFlush(w.display);
        }
        if (last < 0 || at - last > 0.004) ++frames;
        last = at;
    }
    return frames;
}

void drain(Watch& w) {
    XEvent event;
    double at = 0;
    while (XPending(w.display) > 0)
        nextEvent(w, event, 0, at);
}

} // namespace
} // namespace wormfall

int main(int argc, char** argv) {
    using namespace wormfall;
    if (argc < 2) fail("usage: watchProgram PROGRAM [CRAWL_SECONDS [SERVER_PID]]");
    const double crawlSeconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const pid_t server = argc > 3 ? static_cast<pid_t>(std::atol(argv[3])) : 0;

    Watch w;
    w.display = XOpenDisplay(nullptr);
    if (!w.display) fail("no X display");
    int damageError = 0;
    if (!XDamageQueryExtension(w.display, &w.damageBase, &damageError))
        fail("the X server has no damage extension");
    const Window root = DefaultRootWindow(w.display);
    XSelectInput(w.display, root, SubstructureNotifyMask);
    XSync(w.display, False);

    const double start = now();
    w.child = fork();
    if (w.child < 0) fail("fork failed");
    if (w.child == 0) {
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }

    // A damage report is set up for each window as it is created, before it can draw anything;
    // the one that is mapped is the program's window.
    XEvent event;
    double at = 0;
    double mapped = -1;
    std::vector<std::pair<Window, Damage>> created;
    while (mapped < 0) {
        if (!nextEvent(w, event, 5.0, at) || w.exited) fail("no window within 5 s");
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            const Window made = event.xcreatewindow.window;
            created.emplace_back(made, XDamageCreate(w.display, made, damageRawRectangles));
            XSelectInput(w.display, made, StructureNotifyMask);
            XSync(w.display, False);
        } else if (event.type == MapNotify) {
            for (const auto& [made, damage] : created)
                if (made == event.xmap.window) {
                    w.window = made;
                    w.damage = damage;
                    mapped = at;
                }
        }
    }
    report("window_mapped", (mapped - start) * 1000, "ms");
    XSetInputFocus(w.display, w.window, RevertToParent, CurrentTime);
    XWindowAttributes attributes{};
    XGetWindowAttributes(w.display, w.window, &attributes);
    report("window_width", attributes.width, "px");
    report("window_height", attributes.height, "px");
    const int scale = std::max(1, std::min(attributes.width / 640, attributes.height / 480));
    const int originY = (attributes.height - 480 * scale) / 2;

    const double firstFrame = waitForDrawing(w, 5.0, 0, attributes.height, 0, true);
    if (firstFrame < 0) fail("nothing drawn within 5 s of the window");
    report("first_frame", (firstFrame - start) * 1000, "ms");

    // The crawl's cost is measured with no damage report at all: tracking the window's damage
    // (a region of a hundred or so rectangles a frame) and reporting it would cost the X server
    // more than the drawing does. The frames are counted over a second before and a second after,
    // with a report only that the window changed; the crawl's first second is left out.
    XDamageDestroy(w.display, w.damage);
    w.damage = XDamageCreate(w.display, w.window, damageNonEmpty);
    countFrames(w, 1.0);
    double counted = now();
    int frames = countFrames(w, 1.0);
    counted = now() - counted;
    XDamageDestroy(w.display, w.damage);
    w.damage = 0;
    XSync(w.display, False);
    const double cpu0 = cpuSeconds(w.child);
    const double serverCpu0 = server ? cpuSeconds(server) : 0;
    const double wall0 = now();
    countFrames(w, crawlSeconds); // no reports come: it waits, noticing an early end
    const double wall = now() - wall0;
    const double cpu = cpuSeconds(w.child) - cpu0;
    const double serverCpu = server ? cpuSeconds(server) - serverCpu0 : 0;
    if (w.exited) fail("the program ended during the crawl");
    w.damage = XDamageCreate(w.display, w.window, damageNonEmpty);
    XSync(w.display, False);
    const double after = now();
    frames += countFrames(w, 1.0);
    counted += now() - after;
    report("crawl_seconds", wall, "s");
    report("crawl_cpu", 100.0 * cpu / wall, "%_of_a_core");
    report("crawl_frames_per_second", frames / counted, "fps");
    if (server) report("server_cpu", 100.0 * serverCpu / wall, "%_of_a_core");
    report("crawl_peak_rss", static_cast<double>(statusKb(w.child, "VmHWM")) / 1024.0, "MiB");
    report("crawl_rss", static_cast<double>(statusKb(w.child, "VmRSS")) / 1024.0, "MiB");

    XDamageDestroy(w.display, w.damage);
    w.damage = XDamageCreate(w.display, w.window, damageRawRectangles);
    XSync(w.display, False);

    // "?" during the crawl: the credit line is drawn in the top text row, where no worm ever
    // reaches (their anchors stay 20 pixels from the edges), in red.
    drain(w);
    const double creditKey = now();
    typeKey(w, XK_question, true);
    const unsigned long red = 0xAA0000ul;
    const double credit = waitForDrawing(w, 2.0, originY, originY + 8 * scale, red, false);
    if (credit < 0) fail("no credit line within 2 s of \"?\"");
    report("key_to_credit", (credit - creditKey) * 1000, "ms");

    // Any key: the finale. The rise is seen as the white figure; a key during it ends the run.
    usleep(200000);
    drain(w);
    typeKey(w, XK_space, false);
    double rising = -1;
    for (int tries = 0; tries < 40 && rising < 0 && !w.exited; ++tries) {
        usleep(100000);
        drain(w);
        const XRectangle all{0, 0, static_cast<unsigned short>(attributes.width),
                             static_cast<unsigned short>(attributes.height)};
        if (shows(w, all, 0xFFFFFFul, false)) rising = now();
    }
    if (rising < 0) fail("no figure within 4 s of the key after the credit");
    usleep(300000);
    drain(w);
    const double riseKey = now();
    typeKey(w, XK_space, false);
    // The end and the window's destruction are looked for every 0.2 ms.
    while (!w.exited && now() - riseKey < 2.0) {
        double when = 0;
        while (XPending(w.display) > 0)
            nextEvent(w, event, 0, when);
        noteExit(w);
        if (!w.exited) usleep(200);
    }
    if (!w.exited) {
        kill(w.child, SIGKILL);
        fail("the program did not end within 2 s of a key in the rise");
    }
    drain(w);
    report("rise_key_to_exit", (w.exitTime - riseKey) * 1000, "ms");
    if (w.goneTime > 0) report("rise_key_to_window_gone", (w.goneTime - riseKey) * 1000, "ms");
    report("exit_status", WIFEXITED(w.status) ? WEXITSTATUS(w.status) : -1, "");
    report("run_cpu",
           static_cast<double>(w.usage.ru_utime.tv_sec + w.usage.ru_stime.tv_sec) +
               static_cast<double>(w.usage.ru_utime.tv_usec + w.usage.ru_stime.tv_usec) * 1e-6,
           "s");
    report("run_peak_rss", static_cast<double>(w.usage.ru_maxrss) / 1024.0, "MiB");
    report("run_seconds", w.exitTime - start, "s");
    XCloseDisplay(w.display);
    return 0;
}
