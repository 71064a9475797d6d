// The desktop backend on a Wayland compositor of its own: a window (xdg-shell through libdecor,
// which draws a title bar where the compositor draws none) showing the screen from shared
// memory at the largest whole scale that fits, in device pixels on a HiDPI output; keys from the
// seat's keyboard through xkbcommon, repeated here at the compositor's rate; the tone through
// SDL's audio alone; the local clock.
//
// Each frame converts only the tiles that changed into a free buffer (one frame behind holds
// the changes of two), damages exactly what changed since the last committed frame and asks
// for the compositor's frame callback; until that comes (a hidden window) nothing is drawn,
// and the frames keep their own deadlines meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "platform/desktop/desktop.h"
#include "platform/desktop/sdlAudio.h"
#include "platform/native/frameDeadline.h"
#include "platform/present/convert.h"
#include "platform/present/presenter.h"
#include "screen/Platform.h"
#include "shmBuffers.h"
#include "waylandKeyboard.h"

struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;

namespace wormfall {

class WaylandPlatform final : public Platform {
  public:
    explicit WaylandPlatform(DesktopOptions options);
    ~WaylandPlatform() override;
    WaylandPlatform(const WaylandPlatform&) = delete;
    WaylandPlatform& operator=(const WaylandPlatform&) = delete;

    // Connects to the compositor WAYLAND_DISPLAY names and checks that it offers what the
    // window needs; "" or why not. openDisplay connects again after a closeDisplay.
    std::string connect();

    std::string openDisplay() override;
    void closeDisplay() override;
    void present(const Screen& screen, double seconds, Input& input) override;
    void pumpInput(Input& input) override;
    void waitForKey(const Screen& screen, Input& input) override;
    double timeOfDay() override;
    void startTone(int frequency, double seconds) override;
    void waitForTone() override;
    void stopTone() override;

  private:
    friend struct WaylandEvents;
    using Clock = FrameClock;

    struct Output {
        wl_output* output = nullptr;
        std::uint32_t name = 0;
        int scale = 1;
        int width = 0; // the current mode, in device pixels
        int height = 0;
    };

    void disconnect();
    // Dispatches what arrives until `until` or, with `keyEnds`, until a key or a request came;
    // handles the repeat of a held key and draws a picture that was waiting for the compositor.
    void waitEvents(std::optional<Clock::time_point> until, bool keyEnds, Input& input);
    // What has arrived, without waiting.
    void dispatchArrived(Input& input);
    void lose(const std::string& why);
    void handleKey(const KeyResult& key);
    // A new frame for the window, shown now or as soon as the compositor is ready for one.
    void show(const Screen& screen);
    // Draws the frame waiting (or, with none, the last one again where the window asked for it)
    // into a free buffer and commits it, when the compositor is ready for a frame.
    void draw();
    // Buffers of the window's size in device pixels; false when none could be made.
    bool fitBuffers();
    void convertInto(ShmBuffer& buffer, const Update& update);
    void commit(ShmBuffer& buffer, bool whole);
    int wantedScale() const;
    // The scale of a first window on the first output, when none is asked for.
    int firstScale() const;
    // Drawn at the compositor's fractional scale, through the viewport.
    bool fractional() const { return viewport_ && scale120_ > 0; }
    void configure(libdecor_configuration* configuration);
    void switchFullscreen();
    void setCursor();
    bool loadCursor();
    void takeEarlyInput(Input& input);

    DesktopOptions options_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    bool shellOffered_ = false;
    bool titleBarOffered_ = false; // the compositor draws title bars (xdg-decoration)
    std::vector<Output> outputs_;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalManager_ = nullptr;

    libdecor* decor_ = nullptr;
    libdecor_frame* frame_ = nullptr;
    wl_surface* surface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    int scale120_ = 0; // the compositor's preferred fractional scale, in 120ths; 0: none
    std::vector<wl_output*> entered_;
    wl_callback* frameCallback_ = nullptr;
    bool configured_ = false;
    int width_ = 0; // the window's content, in the compositor's logical pixels
    int height_ = 0;
    int floatingWidth_ = 0;
    int floatingHeight_ = 0;
    bool fullscreen_ = false;
    bool holding_ = false; // nothing shown until the whole output is given, as asked

    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    std::uint32_t pointerSerial_ = 0;
    bool pointerInside_ = false;
    // The pointer's arrow: the one image of the cursor theme it needs, at the buffer scale.
    wl_buffer* cursorImage_ = nullptr;
    int loadedCursorScale_ = 0; // the buffer scale it was loaded for
    int cursorScale_ = 1;       // its own
    int cursorHotX_ = 0, cursorHotY_ = 0;
    wl_surface* cursorSurface_ = nullptr;
    WaylandKeyboard keys_;

    bool lost_ = false;
    int signalFd_ = -1; // where SIGINT and SIGTERM are heard
    std::string decorError_;

    ShmBuffers buffers_;
    int bufferScale_ = 1; // device pixels per logical one, for wl_surface's buffer scale
    Placement placement_;
    std::array<std::uint32_t, 16> colours_{};
    Presenter presenter_{ShmBuffers::count}; // a destination per buffer
    const Screen* waiting_ = nullptr;        // the frame of the call now running, not yet shown
    // Frames were handed over but not shown (the compositor was not ready): the next one shown
    // goes with the tiles of all of them, from a copy of the screen with those marks.
    bool skipped_ = false;
    TileMarks owed_{};
    std::unique_ptr<Screen> merged_ = std::make_unique<Screen>();
    bool redrawAsked_ = false; // the window's size or scale changed: the last frame again
    bool damageAll_ = true;    // the next commit damages the whole buffer

    Input early_; // what came while no call gathered input (opening the window)
    Input* sink_ = &early_;
    bool inputFresh_ = false;
    SdlAudio audio_;
    std::optional<Clock::time_point> deadline_;
};

} // namespace wormfall
