// The SDL window's picture: the screen converted into the window surface where the desktop
// gives one (X11, and always another client's window), at the largest whole scale that fits,
// or as a thumbnail below 640 x 480; elsewhere (Wayland) converted at 640 x 480 into a texture
// that a renderer scales. Either way only what changed since the last frame is converted and
// sent (the presenter says what), and the whole picture again when the window lost it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <SDL.h>

#include "platform/present/convert.h"
#include "platform/present/presenter.h"
#include "platform/present/thumbnail.h"
#include "screen/Screen.h"

namespace wormfall {

class WindowOutput {
  public:
    WindowOutput() = default;
    ~WindowOutput() { close(); }
    WindowOutput(const WindowOutput&) = delete;
    WindowOutput& operator=(const WindowOutput&) = delete;

    // For a window without a surface: a renderer, a texture and the unscaled picture that
    // feeds it. False when one of them cannot be made (SDL's error says why).
    bool openRenderer(SDL_Window* window);
    // Starts drawing into `window`: black, and all of it at the first chance.
    void open(SDL_Window* window);
    // Frees everything made for the window, before the window goes.
    void close();

    // The window lost its picture (shown, exposed, resized, switched to the whole screen).
    void everythingNextTime() { presenter_.everythingNextTime(); }
    // Brings the window up to the screen: what changed, or all of it after a loss.
    void show(const Screen& screen);
    // Shows the last frame again where the window lost its picture.
    void redrawIfAsked();

  private:
    // The window's surface (or the unscaled picture under a renderer), with the placement and
    // colours renewed when it changed. Null when there is none to draw on (a minimised window).
    SDL_Surface* targetSurface();
    // Converts the update's areas into the surface and sends them to the window.
    void send(SDL_Surface* surface, const Update& update);
    // Sends the unscaled picture's changed rectangles (or all of it) to the texture and shows it.
    void sendThroughRenderer(bool everything, int sent);

    SDL_Window* window_ = nullptr;
    Presenter presenter_;            // one destination: the surface keeps its picture
    SDL_Surface* surface_ = nullptr; // the surface the placement and colours were made for
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    Uint32 surfaceFormat_ = 0;
    // Where the surface is not 32-bit, pixels are converted here first and then blitted.
    SDL_Surface* staging_ = nullptr;
    // Without a window surface: the screen converted at 1x into unscaled_, sent to texture_ and
    // drawn by renderer_ at rendered_ on the window.
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* unscaled_ = nullptr;
    Placement rendered_;
    Placement placement_;
    // Below 640 x 480 the whole picture goes in shrunk, in this layout of the surface's pixels.
    std::optional<Thumbnail> thumbnail_;
    PixelLayout layout_;
    std::array<std::uint32_t, 16> colours_{};
    std::array<SDL_Rect, maxChangedRects> sentRects_{};
};

} // namespace wormfall
