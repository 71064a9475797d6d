#include "WaylandPlatform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <X11/Xcursor/Xcursor.h>
#include <libdecor.h>

#include "fractional-scale-v1-client-protocol.h"
#include "fractionalScale.h"
#include "platform/desktop/letGo.h"
#include "platform/native/wallClock.h"
#include "platform/present/palette.h"
#include "platform/sdl/quietStderr.h"
#include "quitSignals.h"
#include "screen/touchedTiles.h"
#include "viewporter-client-protocol.h"

namespace wormfall {
namespace {

constexpr int compositorVersion = 4; // wl_surface.damage_buffer
constexpr int seatVersion = 5;
constexpr int outputVersion = 3;

void orInto(TileMarks& into, const TileMarks& marks) {
    for (std::size_t band = 0; band < marks.size(); ++band)
        into[band] |= marks[band];
}

std::string displayName() {
    const char* named = std::getenv("WAYLAND_DISPLAY");
    return named && *named ? named : "wayland-0";
}

// As the SDL backend says it of its display.
std::string lostConnection(const char* reason = nullptr) {
    std::string words = "the connection to Wayland display " + displayName() + " was lost";
    if (reason && *reason) words += std::string(" (") + reason + ")";
    return words;
}

// While it lives, libdecor finds no plugin to draw with (and falls back on none): its plugin
// folder is a file. The variable is as it was afterwards.
class PluginsAside {
  public:
    explicit PluginsAside(bool aside) : aside_(aside) {
        if (!aside_) return;
        if (const char* was = std::getenv(variable)) was_ = was;
        setenv(variable, "/dev/null", 1);
    }
    ~PluginsAside() {
        if (!aside_) return;
        if (was_)
            setenv(variable, was_->c_str(), 1);
        else
            unsetenv(variable);
    }
    PluginsAside(const PluginsAside&) = delete;
    PluginsAside& operator=(const PluginsAside&) = delete;

  private:
    static constexpr const char* variable = "LIBDECOR_PLUGIN_DIR";
    bool aside_;
    std::optional<std::string> was_;
};

} // namespace

// The listeners, as the Wayland libraries call them back with the platform as their data.
struct WaylandEvents {
    static WaylandPlatform& of(void* data) { return *static_cast<WaylandPlatform*>(data); }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        WaylandPlatform& p = of(data);
        const std::string_view named(interface);
        const auto bind = [&](const wl_interface* which, std::uint32_t wanted) {
            return wl_registry_bind(registry, name, which, std::min(version, wanted));
        };
        if (named == wl_compositor_interface.name && version >= compositorVersion) {
            p.compositor_ =
                static_cast<wl_compositor*>(bind(&wl_compositor_interface, compositorVersion));
        } else if (named == wl_shm_interface.name) {
            p.shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        } else if (named == "xdg_wm_base") {
            p.shellOffered_ = true; // libdecor binds it itself
        } else if (named == "zxdg_decoration_manager_v1") {
            p.titleBarOffered_ = true; // and this one
        } else if (named == wl_seat_interface.name && !p.seat_) {
            p.seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, seatVersion));
            wl_seat_add_listener(p.seat_, &seatListener, data);
        } else if (named == wl_output_interface.name && version >= 2) {
            auto* output = static_cast<wl_output*>(bind(&wl_output_interface, outputVersion));
            p.outputs_.push_back({output, name, 1, 0, 0});
            wl_output_add_listener(output, &outputListener, data);
        } else if (named == wp_viewporter_interface.name) {
            p.viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
        } else if (named == wp_fractional_scale_manager_v1_interface.name) {
            p.fractionalManager_ = static_cast<wp_fractional_scale_manager_v1*>(
                bind(&wp_fractional_scale_manager_v1_interface, 1));
        }
    }
    static void globalRemoved(void* data, wl_registry*, std::uint32_t name) {
        WaylandPlatform& p = of(data);
        const auto gone = std::find_if(p.outputs_.begin(), p.outputs_.end(),
                                       [&](const auto& o) { return o.name == name; });
        if (gone == p.outputs_.end()) return;
        std::erase(p.entered_, gone->output);
        wl_output_destroy(gone->output);
        p.outputs_.erase(gone);
    }
    static constexpr wl_registry_listener registryListener{global, globalRemoved};

    static WaylandPlatform::Output* outputOf(WaylandPlatform& p, wl_output* output) {
        for (auto& o : p.outputs_)
            if (o.output == output) return &o;
        return nullptr;
    }
    static void geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t, const char*, const char*, std::int32_t) {}
    static void mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width,
                     std::int32_t height, std::int32_t) {
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        if (auto* o = outputOf(of(data), output)) {
            o->width = width;
            o->height = height;
        }
    }
    static void outputDone(void* data, wl_output*) { scaleMayHaveChanged(of(data)); }
    static void outputScale(void* data, wl_output* output, std::int32_t factor) {
        if (auto* o = outputOf(of(data), output)) o->scale = std::max(1, factor);
    }
    static void outputName(void*, wl_output*, const char*) {}
    static constexpr wl_output_listener outputListener{geometry,    mode,       outputDone,
                                                       outputScale, outputName, outputName};

    static void scaleMayHaveChanged(WaylandPlatform& p) {
        // At a fractional scale the buffer follows preferred_scale alone.
        if (p.surface_ && !p.fractional() && p.wantedScale() != p.bufferScale_)
            p.redrawAsked_ = true;
    }
    static void surfaceEnter(void* data, wl_surface*, wl_output* output) {
        WaylandPlatform& p = of(data);
        p.entered_.push_back(output);
        scaleMayHaveChanged(p);
    }
    static void surfaceLeave(void* data, wl_surface*, wl_output* output) {
        WaylandPlatform& p = of(data);
        std::erase(p.entered_, output);
        scaleMayHaveChanged(p);
    }
    static constexpr wl_surface_listener surfaceListener{surfaceEnter, surfaceLeave};

    static void preferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
        WaylandPlatform& p = of(data);
        if (p.scale120_ == static_cast<int>(scale)) return;
        p.scale120_ = static_cast<int>(scale);
        p.redrawAsked_ = true;
    }
    static constexpr wp_fractional_scale_v1_listener fractionalListener{preferredScale};

    static void frameDone(void* data, wl_callback* callback, std::uint32_t) {
        WaylandPlatform& p = of(data);
        wl_callback_destroy(callback);
        if (p.frameCallback_ == callback) p.frameCallback_ = nullptr;
    }
    static constexpr wl_callback_listener frameListener{frameDone};

    static void capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
        WaylandPlatform& p = of(data);
        // A keyboard may come and go while the program runs (a virtual one per wtype, say).
        const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
        if (keyboard && !p.keyboard_) {
            p.keyboard_ = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(p.keyboard_, &keyboardListener, data);
        } else if (!keyboard && p.keyboard_) {
            wl_keyboard_release(p.keyboard_);
            p.keyboard_ = nullptr;
            p.keys_.leave();
        }
        const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
        if (pointer && !p.pointer_) {
            p.pointer_ = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(p.pointer_, &pointerListener, data);
        } else if (!pointer && p.pointer_) {
            wl_pointer_release(p.pointer_);
            p.pointer_ = nullptr;
            p.pointerInside_ = false;
        }
    }
    static void seatName(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener seatListener{capabilities, seatName};

    static void keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size) {
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) of(data).keys_.setKeymap(fd, size);
        close(fd);
    }
    static void keyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
        of(data).keys_.leave(); // keys already held give nothing, as on X11
    }
    static void keyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
        of(data).keys_.leave();
    }
    static void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                    std::uint32_t state) {
        WaylandPlatform& p = of(data);
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
            p.handleKey(p.keys_.press(key, FrameClock::now()));
        else
            p.keys_.release(key);
    }
    static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
        of(data).keys_.setModifiers(depressed, latched, locked, group);
    }
    static void repeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
        of(data).keys_.setRepeat(rate, delay);
    }
    static constexpr wl_keyboard_listener keyboardListener{keymap, keyboardEnter, keyboardLeave,
                                                           key,    modifiers,     repeatInfo};

    static void pointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                             wl_fixed_t, wl_fixed_t) {
        WaylandPlatform& p = of(data);
        if (surface != p.surface_) return; // libdecor's title bar sets its own
        p.pointerSerial_ = serial;
        p.pointerInside_ = true;
        p.setCursor();
    }
    static void pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
        WaylandPlatform& p = of(data);
        if (surface == p.surface_) p.pointerInside_ = false;
    }
    static void motion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
    static void button(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                       std::uint32_t) {}
    static void axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
    static void pointerFrame(void*, wl_pointer*) {}
    static void axisSource(void*, wl_pointer*, std::uint32_t) {}
    static void axisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void axisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static constexpr wl_pointer_listener pointerListener{
        pointerEnter, pointerLeave, motion,   button,       axis,
        pointerFrame, axisSource,   axisStop, axisDiscrete, axisDiscrete};

    static void decorError(libdecor*, libdecor_error, const char* message) {
        // libdecor has no data pointer of its own: the one platform that opened it is told.
        if (current) current->decorError_ = message ? message : "libdecor failed";
    }
    static inline WaylandPlatform* current = nullptr;
    // libdecor keeps these as given, not as constants.
    static inline libdecor_interface decorListener = [] {
        libdecor_interface listener{};
        listener.error = decorError;
        return listener;
    }();

    static void frameConfigure(libdecor_frame*, libdecor_configuration* configuration, void* data) {
        of(data).configure(configuration);
    }
    static void frameClose(libdecor_frame*, void* data) {
        applyKeyAction(closeRequest(), *of(data).sink_);
    }
    static void frameCommit(libdecor_frame*, void* data) {
        WaylandPlatform& p = of(data);
        if (p.surface_) wl_surface_commit(p.surface_);
    }
    static void dismissPopup(libdecor_frame*, const char*, void*) {}
    static inline libdecor_frame_interface decorFrameListener = [] {
        libdecor_frame_interface listener{};
        listener.configure = frameConfigure;
        listener.close = frameClose;
        listener.commit = frameCommit;
        listener.dismiss_popup = dismissPopup;
        return listener;
    }();
};

WaylandPlatform::WaylandPlatform(DesktopOptions options)
    : options_(std::move(options)), colours_(colourTable({16, 8, 0, 0xff000000u})) {}

WaylandPlatform::~WaylandPlatform() {
    closeDisplay();
}

std::string WaylandPlatform::connect() {
    if (display_) return {};
    display_ = wl_display_connect(nullptr);
    if (!display_) return "no Wayland compositor answers at " + displayName();
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &WaylandEvents::registryListener, this);
    // The globals, then what the bound ones tell at once (the outputs' modes and scales).
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
        disconnect();
        return "the Wayland compositor at " + displayName() + " stopped answering";
    }
    const char* missing = !compositor_     ? "wl_compositor 4"
                          : !shm_          ? "wl_shm"
                          : !shellOffered_ ? "xdg_wm_base"
                                           : nullptr;
    if (missing) {
        disconnect();
        return std::string("the Wayland compositor offers no ") + missing;
    }
    return {};
}

void WaylandPlatform::disconnect() {
    if (!display_) return;
    letGo(keyboard_, wl_keyboard_release);
    letGo(pointer_, wl_pointer_release);
    pointerInside_ = false;
    keys_.leave();
    letGo(seat_, wl_seat_release);
    for (auto& o : outputs_)
        wl_output_release(o.output);
    outputs_.clear();
    letGo(fractionalManager_, wp_fractional_scale_manager_v1_destroy);
    letGo(viewporter_, wp_viewporter_destroy);
    letGo(shm_, wl_shm_destroy);
    letGo(compositor_, wl_compositor_destroy);
    shellOffered_ = false;
    titleBarOffered_ = false;
    letGo(registry_, wl_registry_destroy);
    wl_display_disconnect(display_);
    display_ = nullptr;
    lost_ = false;
}

int WaylandPlatform::firstScale() const {
    const Output* first = outputs_.empty() ? nullptr : &outputs_.front();
    if (!first || first->width <= 0) return 1;
    return firstWindowScaleOn(first->width, first->height, first->scale,
                              fractional() ? scale120_ : 0);
}

int WaylandPlatform::wantedScale() const {
    int scale = 0;
    for (const Output& o : outputs_)
        if (std::find(entered_.begin(), entered_.end(), o.output) != entered_.end())
            scale = std::max(scale, o.scale);
    if (scale > 0) return scale;
    // Before the window is on an output: the first output's, which it most likely opens on.
    return outputs_.empty() ? 1 : outputs_.front().scale;
}

std::string WaylandPlatform::openDisplay() {
    if (surface_) return {};
    // SIGINT and SIGTERM are heard here; SDL's handlers, set up with its audio for the tone,
    // would turn them into a quit event that nothing asks for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (std::string why = connect(); !why.empty()) return why;
    sink_ = &early_;
    WaylandEvents::current = this;
    decorError_.clear();
    {
        // libdecor says on standard error which plugin it found, or that it found none.
        const QuietStderr quiet;
        // Where the compositor draws the title bar (it offers xdg-decoration, which libdecor
        // asks for by itself) libdecor's own drawing is never used: without its plugin, cairo,
        // pango and fontconfig are not loaded.
        const PluginsAside aside(titleBarOffered_);
        decor_ = libdecor_new(display_, &WaylandEvents::decorListener);
    }
    if (!decor_) return "libdecor could not be started";
    signalFd_ = watchQuitSignals();
    surface_ = wl_compositor_create_surface(compositor_);
    wl_surface_add_listener(surface_, &WaylandEvents::surfaceListener, this);
    if (fractionalManager_ && viewporter_) {
        viewport_ = wp_viewporter_get_viewport(viewporter_, surface_);
        fractional_ =
            wp_fractional_scale_manager_v1_get_fractional_scale(fractionalManager_, surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &WaylandEvents::fractionalListener, this);
    }
    bufferScale_ = wantedScale();

    // The first size: as asked, or the largest whole multiple that fits the first output.
    const int scale = options_.scale > 0 ? options_.scale : firstScale();
    floatingWidth_ = screenWidth * scale;
    floatingHeight_ = screenHeight * scale;
    {
        const QuietStderr quiet;
        frame_ = libdecor_decorate(decor_, surface_, &WaylandEvents::decorFrameListener, this);
    }
    if (!frame_) {
        closeDisplay();
        return "libdecor could not decorate the window";
    }
    libdecor_frame_set_app_id(frame_, "wormfall");
    libdecor_frame_set_title(frame_, "wormfall");
    // Below 640 x 480 the picture would be cut.
    libdecor_frame_set_min_content_size(frame_, screenWidth, screenHeight);
    libdecor_frame_map(frame_);

    // The first configure gives the size; the window shows once a buffer is committed, and
    // with --fullscreen not before the whole output is given (below).
    configured_ = false;
    holding_ = options_.fullscreen;
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (!configured_ && !lost_ && decorError_.empty() && Clock::now() < giveUp)
        waitEvents(std::min(giveUp, Clock::now() + std::chrono::milliseconds(10)), false, early_);
    std::string why = lost_                  ? lostConnection()
                      : !decorError_.empty() ? decorError_
                      : !configured_         ? "the compositor never configured the window"
                                             : "";
    if (!why.empty()) {
        holding_ = false;
        closeDisplay();
        return why;
    }
    // Only a configured frame has the toplevel that takes the request. Nothing is shown before
    // the whole output is given: a window shown first at its own size, as large as the output
    // with its title bar, was left where it had been placed (weston put it 12 pixels to the
    // left) when it went on the whole screen.
    if (options_.fullscreen) {
        libdecor_frame_set_fullscreen(frame_, nullptr);
        const auto enough = Clock::now() + std::chrono::seconds(2);
        while (!fullscreen_ && !lost_ && Clock::now() < enough)
            waitEvents(std::min(enough, Clock::now() + std::chrono::milliseconds(10)), false,
                       early_);
        holding_ = false;
    }
    // The screen starts black, and so does the window.
    presenter_.reset();
    skipped_ = false;
    owed_ = {};
    damageAll_ = true;
    redrawAsked_ = true;
    deadline_.reset();
    draw();
    wl_display_flush(display_);
    return {};
}

void WaylandPlatform::closeDisplay() {
    clearQueuedAudio(audio_);
    closeAudio(audio_);
    buffers_.release();
    letGo(frameCallback_, wl_callback_destroy);
    letGo(frame_, libdecor_frame_unref);
    letGo(fractional_, wp_fractional_scale_v1_destroy);
    letGo(viewport_, wp_viewport_destroy);
    scale120_ = 0;
    letGo(surface_, wl_surface_destroy);
    letGo(cursorSurface_, wl_surface_destroy);
    letGo(cursorImage_, wl_buffer_destroy);
    loadedCursorScale_ = 0;
    letGo(decor_, libdecor_unref);
    if (WaylandEvents::current == this) WaylandEvents::current = nullptr;
    if (signalFd_ >= 0) stopWatchingQuitSignals();
    signalFd_ = -1;
    entered_.clear();
    configured_ = false;
    fullscreen_ = false;
    waiting_ = nullptr;
    redrawAsked_ = false;
    sink_ = &early_;
    disconnect();
}

void WaylandPlatform::lose(const std::string& why) {
    if (lost_) return;
    lost_ = true;
    // Every wait ends on the quit; the run fails with the reason.
    sink_->displayLost = why;
    sink_->quitPending = true;
}

void WaylandPlatform::takeEarlyInput(Input& input) {
    sink_ = &input;
    if (early_.keys.count == 0 && !early_.quitPending && !early_.breakPending &&
        early_.displayLost.empty())
        return;
    while (early_.keys.count > 0)
        pushKey(input.keys, takeKey(early_.keys));
    input.quitPending |= std::exchange(early_.quitPending, false);
    input.breakPending |= std::exchange(early_.breakPending, false);
    if (input.displayLost.empty()) input.displayLost = std::exchange(early_.displayLost, {});
}

void WaylandPlatform::handleKey(const KeyResult& key) {
    if (!key.isPress) return;
    // With --saver any key is the user coming back, Alt+Enter too.
    if (options_.keysQuit) {
        sink_->quitPending = true;
        return;
    }
    // Alt+Enter belongs to the window: it never reaches the animation.
    if (key.switchesScreen) {
        switchFullscreen();
        return;
    }
    applyKeyAction(key.press, *sink_);
    applyKeyAction(key.text, *sink_);
}

void WaylandPlatform::switchFullscreen() {
    if (!frame_) return;
    if (fullscreen_)
        libdecor_frame_unset_fullscreen(frame_);
    else
        libdecor_frame_set_fullscreen(frame_, nullptr);
    // The state follows when the compositor configures the window so.
}

void WaylandPlatform::configure(libdecor_configuration* configuration) {
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    const bool stated = libdecor_configuration_get_window_state(configuration, &state);
    const bool wasFullscreen = fullscreen_;
    if (stated) fullscreen_ = (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0;
    // The fractional scale comes with the first configure, and with it the output's true
    // logical size: its whole scale is rounded up from the fractional one.
    if (!configured_ && options_.scale <= 0 && fractional()) {
        const int scale = firstScale();
        floatingWidth_ = screenWidth * scale;
        floatingHeight_ = screenHeight * scale;
    }
    int width = 0, height = 0;
    // No size given: the window chooses, and keeps its floating size.
    if (!libdecor_configuration_get_content_size(configuration, frame_, &width, &height) ||
        width <= 0 || height <= 0) {
        width = floatingWidth_;
        height = floatingHeight_;
    }
    const bool floating =
        !stated ||
        (state & (LIBDECOR_WINDOW_STATE_FULLSCREEN | LIBDECOR_WINDOW_STATE_MAXIMIZED |
                  LIBDECOR_WINDOW_STATE_TILED_LEFT | LIBDECOR_WINDOW_STATE_TILED_RIGHT |
                  LIBDECOR_WINDOW_STATE_TILED_TOP | LIBDECOR_WINDOW_STATE_TILED_BOTTOM)) == 0;
    if (floating) {
        floatingWidth_ = width;
        floatingHeight_ = height;
    }
    libdecor_state* next = libdecor_state_new(width, height);
    libdecor_frame_commit(frame_, next, configuration);
    libdecor_state_free(next);
    // The title bar and shadow taken away reach the compositor before the picture at the whole
    // output's size: weston centres the window by what it had with them, and a window as wide
    // as the output went 12 pixels to the left.
    if (fullscreen_ && !wasFullscreen && configured_) wl_surface_commit(surface_);
    if (width != width_ || height != height_ || !configured_) redrawAsked_ = true;
    width_ = width;
    height_ = height;
    configured_ = true;
    if (wasFullscreen != fullscreen_) setCursor();
}

void WaylandPlatform::setCursor() {
    if (!pointer_ || !pointerInside_) return;
    // The pointer hidden on the whole screen, the usual arrow in the window.
    if (fullscreen_) {
        wl_pointer_set_cursor(pointer_, pointerSerial_, nullptr, 0, 0);
        return;
    }
    if (!loadCursor()) return; // the compositor's own, then
    if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
    wl_surface_set_buffer_scale(cursorSurface_, cursorScale_);
    wl_surface_attach(cursorSurface_, cursorImage_, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, pointerSerial_, cursorSurface_, cursorHotX_ / cursorScale_,
                          cursorHotY_ / cursorScale_);
}

// The arrow alone from the default cursor theme (loading the whole theme, as wayland-cursor
// does, puts every cursor of it into shared memory: a megabyte).
bool WaylandPlatform::loadCursor() {
    const int scale = fractional() ? wholeScaleAbove(scale120_) : bufferScale_;
    if (cursorImage_ && loadedCursorScale_ == scale) return true;
    letGo(cursorImage_, wl_buffer_destroy);
    loadedCursorScale_ = scale;
    XcursorImage* image = XcursorLibraryLoadImage("left_ptr", nullptr, 24 * scale);
    if (!image) return false;
    SharedPixels made;
    const int width = static_cast<int>(image->width), height = static_cast<int>(image->height);
    if (makeSharedPixels(shm_, "wormfall-cursor", width, height, WL_SHM_FORMAT_ARGB8888, made)
            .empty()) {
        std::memcpy(made.pixels, image->pixels, made.bytes);
        unmapSharedPixels(made);
        cursorImage_ = made.buffer;
        // A buffer of a scale must be a whole number of logical pixels; a theme without the
        // size asked for may give one that is not.
        cursorScale_ = width % scale == 0 && height % scale == 0 ? scale : 1;
        cursorHotX_ = static_cast<int>(image->xhot);
        cursorHotY_ = static_cast<int>(image->yhot);
    }
    XcursorImageDestroy(image);
    return cursorImage_ != nullptr;
}

bool WaylandPlatform::fitBuffers() {
    const bool fractional = this->fractional();
    const int scale = fractional ? 1 : wantedScale();
    // A fractional scale is drawn at its device pixels and shown at the logical size.
    const int width = fractional ? devicePixels(width_, scale120_) : width_ * scale;
    const int height = fractional ? devicePixels(height_, scale120_) : height_ * scale;
    if (buffers_.made() && width == buffers_.width() && height == buffers_.height() &&
        scale == bufferScale_)
        return true;
    if (const std::string why = buffers_.make(shm_, width, height); !why.empty()) {
        lose(why);
        return false;
    }
    bufferScale_ = scale;
    wl_surface_set_buffer_scale(surface_, scale);
    if (viewport_)
        wp_viewport_set_destination(viewport_, fractional ? width_ : -1, fractional ? height_ : -1);
    placement_ = fitPicture(width, height);
    presenter_.everythingNextTime();
    damageAll_ = true;
    return true;
}

void WaylandPlatform::convertInto(ShmBuffer& buffer, const Update& update) {
    const int width = buffers_.width(), height = buffers_.height();
    // The border around the picture, where the buffer's picture is unknown.
    if (update.everything)
        std::fill_n(buffer.pixels, static_cast<std::size_t>(width) * height, colours_[0]);
    for (int i = 0; i < update.count; ++i)
        convertArea(update.pixels, update.areas[i], colours_, buffer.pixels, width * 4, width,
                    height, placement_, update.held);
}

void WaylandPlatform::commit(ShmBuffer& buffer, bool whole) {
    wl_surface_attach(surface_, buffer.buffer, 0, 0);
    if (whole || damageAll_) {
        wl_surface_damage_buffer(surface_, 0, 0, INT32_MAX, INT32_MAX);
    } else {
        // What changed since the frame committed before, which the compositor shows now.
        const int s = placement_.scale;
        const int scale120 = fractional() ? scale120_ : 120 * bufferScale_;
        const PixelRect* changed = presenter_.frameChanges();
        for (int i = 0; i < presenter_.frameChangeCount(); ++i) {
            const PixelRect& r = changed[i];
            const PixelRect d =
                onWholeLogicalPixels({placement_.originX + r.x * s, placement_.originY + r.y * s,
                                      r.width * s, r.height * s},
                                     scale120, buffers_.width(), buffers_.height());
            if (d.width > 0 && d.height > 0)
                wl_surface_damage_buffer(surface_, d.x, d.y, d.width, d.height);
        }
    }
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &WaylandEvents::frameListener, this);
    wl_surface_commit(surface_);
    buffer.busy = true;
    damageAll_ = false;
}

void WaylandPlatform::show(const Screen& screen) {
    waiting_ = &screen;
    if (skipped_) orInto(owed_, touchedTilesOf(screen));
    draw();
    if (waiting_) {
        // Not shown now: its tiles go with the next frame that is.
        if (!skipped_) owed_ = touchedTilesOf(screen);
        skipped_ = true;
    }
}

void WaylandPlatform::draw() {
    if (!waiting_ && !redrawAsked_) return;
    // Held back until the compositor has shown the last frame: a hidden window costs nothing.
    if (!configured_ || frameCallback_ || lost_ || !surface_ || holding_) return;
    if (!fitBuffers()) return;
    std::string why;
    const int free = buffers_.freeBuffer(why);
    if (!why.empty()) lose(why);
    if (free < 0) return;
    ShmBuffer& buffer = buffers_[free];
    if (!waiting_) {
        // The last frame again, all of it, at the window's new size or scale.
        convertInto(buffer, presenter_.redraw());
        presenter_.gave(free);
        commit(buffer, true);
        redrawAsked_ = false;
        return;
    }
    const Screen* frame = waiting_;
    if (skipped_ && owed_ != touchedTilesOf(*waiting_)) {
        // The screen with the marks of every frame since the last one shown.
        merged_->pixels = waiting_->pixels;
        merged_->touchedTiles = owed_;
        frame = merged_.get();
    }
    const Update update = presenter_.newFrame(*frame, free);
    convertInto(buffer, update);
    presenter_.accept(*frame, true);
    // Nothing new: the buffer is brought up to date, and the window shows the frame already.
    if (presenter_.frameChangeCount() > 0 || redrawAsked_ || damageAll_) commit(buffer, false);
    redrawAsked_ = false;
    waiting_ = nullptr;
    skipped_ = false;
    owed_ = {};
}

void WaylandPlatform::waitEvents(std::optional<Clock::time_point> until, bool keyEnds,
                                 Input& input) {
    const int fd = wl_display_get_fd(display_);
    while (!lost_) {
        while (wl_display_prepare_read(display_) != 0)
            if (wl_display_dispatch_pending(display_) < 0) break;
        // Sent before the sleep, also what the events just handled asked for.
        short events = POLLIN;
        if (wl_display_flush(display_) < 0) {
            if (errno != EAGAIN) {
                wl_display_cancel_read(display_);
                lose(lostConnection(std::strerror(errno)));
                break;
            }
            events |= POLLOUT;
        }
        std::optional<Clock::time_point> wake = until;
        if (const auto repeat = keys_.nextRepeat()) wake = wake ? std::min(*wake, *repeat) : repeat;
        int timeout = -1;
        if (wake) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
            timeout = static_cast<int>(std::max<long long>(0, left.count()));
        }
        std::array<pollfd, 2> polled{{{fd, events, 0}, {signalFd_, POLLIN, 0}}};
        const int ready = poll(polled.data(), signalFd_ >= 0 ? 2 : 1, timeout);
        const pollfd& watched = polled[0];
        if (ready > 0 && takeQuitSignal()) applyKeyAction(closeRequest(), input);
        if (ready > 0 && (watched.revents & POLLIN)) {
            if (wl_display_read_events(display_) < 0) {
                lose(lostConnection(std::strerror(errno)));
                break;
            }
        } else {
            wl_display_cancel_read(display_);
        }
        if (ready > 0 && (watched.revents & (POLLERR | POLLHUP)) && !(watched.revents & POLLIN)) {
            lose(lostConnection());
            break;
        }
        if (wl_display_dispatch_pending(display_) < 0) {
            const int error = wl_display_get_error(display_);
            lose(lostConnection(std::strerror(error)));
            break;
        }
        if (!decorError_.empty() && configured_) {
            lose("the window's decoration failed: " + decorError_);
            break;
        }
        const auto now = Clock::now();
        while (const auto repeat = keys_.repeatDue(now))
            handleKey(*repeat);
        // A frame the compositor was not ready for goes as soon as it is.
        draw();
        if (input.quitPending || input.breakPending || (keyEnds && input.keys.count > 0)) break;
        if (until && now >= *until) break;
    }
}

void WaylandPlatform::dispatchArrived(Input& input) {
    waitEvents(Clock::now(), false, input);
}

void WaylandPlatform::present(const Screen& screen, double period, Input& input) {
    takeEarlyInput(input);
    if (!surface_ || lost_) return;
    show(screen);
    inputFresh_ = false;
    closeAudioWhenIdle(audio_, SDL_GetTicks64());
    if (period <= 0) {
        dispatchArrived(input);
    } else {
        const auto step =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        deadline_ = nextDeadline(deadline_, step, Clock::now());
        waitEvents(*deadline_, false, input);
        inputFresh_ = true;
    }
    if (waiting_) {
        // Still not shown at the deadline: the next frame brings its changes.
        waiting_ = nullptr;
    }
    wl_display_flush(display_);
}

// Right after a paced frame's wait everything that had come is handled; what can have come in
// the few microseconds since the next frame gathers.
void WaylandPlatform::pumpInput(Input& input) {
    takeEarlyInput(input);
    if (!surface_ || lost_) return;
    if (std::exchange(inputFresh_, false)) return;
    dispatchArrived(input);
}

void WaylandPlatform::waitForKey(const Screen& screen, Input& input) {
    takeEarlyInput(input);
    // Without a window no key can ever come; waiting would hang the program.
    if (!surface_ || lost_) {
        input.quitPending = true;
        return;
    }
    show(screen);
    inputFresh_ = false;
    while (input.keys.count == 0 && !input.quitPending && !input.breakPending && !lost_)
        waitEvents(std::nullopt, true, input);
    waiting_ = nullptr;
}

double WaylandPlatform::timeOfDay() {
    return systemTimeOfDay();
}

void WaylandPlatform::startTone(int frequency, double seconds) {
    if (options_.sound) queueTone(audio_, frequency, seconds);
}

void WaylandPlatform::waitForTone() {
    waitForQueuedAudio(audio_);
}

void WaylandPlatform::stopTone() {
    clearQueuedAudio(audio_);
}

} // namespace wormfall
