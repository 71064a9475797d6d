/*
 * Draws each screen into a target surface and brings the result to the window. A frame goes
 * through targetSurface, which renews placement, colours and staging when the target changed, then
 * the presenter, which picks the areas, then send, which converts and delivers them. Whether
 * renderer_ is set decides the route: the window's own surface without one, the unscaled picture
 * and its texture with one.
 */
#include "windowOutput.h"

#include "platform/desktop/letGo.h"
#include "platform/present/palette.h"
#include "quietStderr.h"

namespace wormfall {

bool WindowOutput::openRenderer(SDL_Window* window) {
    // An error left by an earlier call would otherwise pass for the reason of a failure here.
    SDL_ClearError();
    {
        // Mesa's loader has its own lines to say when a driver is missing; SDL's reason is
        // the one the program gives. No vsync: the frames keep their own pace.
        const QuietStderr quiet;
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!renderer_) return false;
    // The screen at 640 x 480, scaled by the renderer; its pixels keep their edges.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screenWidth, screenHeight);
    unscaled_ =
        SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // On false, whatever was made stays in the members until close() frees it.
    return texture_ && unscaled_ && SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest) == 0;
}

void WindowOutput::open(SDL_Window* window) {
    window_ = window;
    // The screen starts black, and so does the window.
    presenter_.reset();
}

// The texture goes before the renderer it belongs to. surface_ is merely forgotten: it is either
// SDL's window surface or unscaled_, freed above.
void WindowOutput::close() {
    letGo(staging_, SDL_FreeSurface);
    letGo(unscaled_, SDL_FreeSurface);
    letGo(texture_, SDL_DestroyTexture);
    letGo(renderer_, SDL_DestroyRenderer);
    surface_ = nullptr;
    window_ = nullptr;
}

SDL_Surface* WindowOutput::targetSurface() {
    if (renderer_) {
        // The unscaled picture stays the same; where it goes follows the window's size.
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return nullptr;
        const Placement onWindow = fitPicture(width, height);
        // Without this, a resize with no change on the screen would send no areas, and
        // sendThroughRenderer would return before drawing at the new place.
        if (!(onWindow == rendered_)) presenter_.everythingNextTime();
        rendered_ = onWindow;
    }
    SDL_Surface* surface = renderer_ ? unscaled_ : SDL_GetWindowSurface(window_);
    if (!surface) return nullptr;
    // The address alone proves nothing, since a new surface can lie where a freed one was; size
    // and format are compared too.
    if (surface == surface_ && surface->w == surfaceWidth_ && surface->h == surfaceHeight_ &&
        surface->format->format == surfaceFormat_)
        return surface;

    surface_ = surface;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    surfaceFormat_ = surface->format->format;
    placement_ = fitPicture(surface->w, surface->h);
    thumbnail_.reset();
    if (needsThumbnail(surface->w, surface->h)) thumbnail_ = fitThumbnail(surface->w, surface->h);
    letGo(staging_, SDL_FreeSurface);
    const SDL_PixelFormat* own = surface->format;
    // Conversion writes 32-bit pixels with 8 bits a colour. RGB565 fails on its 2 bytes, and a
    // format with 10 bits a colour fails on its loss values although it has 4 bytes.
    if (own->BytesPerPixel != 4 || own->Rloss != 0 || own->Gloss != 0 || own->Bloss != 0) {
        staging_ =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
        if (!staging_) return nullptr;
    }
    const SDL_PixelFormat* format = staging_ ? staging_->format : surface->format;
    layout_ = {format->Rshift, format->Gshift, format->Bshift, format->Amask};
    colours_ = colourTable(layout_);
    presenter_.everythingNextTime();
    return surface;
}

void WindowOutput::send(SDL_Surface* surface, const Update& update) {
    SDL_Surface* into = staging_ ? staging_ : surface;
    // The border around the picture.
    if (update.everything) SDL_FillRect(into, nullptr, colours_[0]);
    if (SDL_MUSTLOCK(into) && SDL_LockSurface(into) != 0) return;
    int sent = 0;
    for (int i = 0; i < update.count; ++i) {
        const PixelRect done =
            thumbnail_ ? convertThumbnailArea(update.pixels, update.held, update.areas[i],
                                              *thumbnail_, layout_, into->pixels, into->pitch)
                       : convertArea(update.pixels, update.areas[i], colours_, into->pixels,
                                     into->pitch, into->w, into->h, placement_, update.held);
        // Areas that come out empty are dropped and the rest close up: of three with the second
        // empty, sent is 2.
        if (done.width > 0)
            sentRects_[static_cast<std::size_t>(sent++)] = {done.x, done.y, done.width,
                                                            done.height};
    }
    if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);
    if (staging_) {
        // The border lies outside the converted areas, so a full update copies the whole surface.
        if (update.everything) {
            SDL_BlitSurface(staging_, nullptr, surface, nullptr);
        } else {
            for (int i = 0; i < sent; ++i) {
                // SDL_BlitSurface writes the clipped rectangle back into its destination argument;
                // the copy keeps sentRects_ intact for the window update below.
                SDL_Rect to = sentRects_[static_cast<std::size_t>(i)];
                SDL_BlitSurface(staging_, &sentRects_[static_cast<std::size_t>(i)], surface, &to);
            }
        }
    }
    if (renderer_)
        sendThroughRenderer(update.everything, sent);
    else if (update.everything)
        SDL_UpdateWindowSurface(window_);
    else if (sent > 0)
        SDL_UpdateWindowSurfaceRects(window_, sentRects_.data(), sent);
}

void WindowOutput::sendThroughRenderer(bool everything, int sent) {
    if (!everything && sent == 0) return;
    const auto rowsAt = [&](const SDL_Rect& r) {
        // The pitch counts bytes, hence the byte pointer: with a pitch of 2560, x 8 and y 2 give 2
        // * 2560 + 8 * 4 = 5152.
        return static_cast<const std::uint8_t*>(unscaled_->pixels) + r.y * unscaled_->pitch +
               r.x * 4;
    };
    constexpr SDL_Rect whole{0, 0, screenWidth, screenHeight};
    if (everything) SDL_UpdateTexture(texture_, &whole, rowsAt(whole), unscaled_->pitch);
    for (int i = 0; i < (everything ? 0 : sent); ++i) {
        const SDL_Rect& r = sentRects_[static_cast<std::size_t>(i)];
        SDL_UpdateTexture(texture_, &r, rowsAt(r), unscaled_->pitch);
    }
    // A renderer keeps no picture from one frame to the next: all of it is drawn every time.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // At scale 2 the picture covers 1280 x 960; the rest stays black from the clear.
    const SDL_Rect onWindow{rendered_.originX, rendered_.originY, screenWidth * rendered_.scale,
                            screenHeight * rendered_.scale};
    SDL_RenderCopy(renderer_, texture_, nullptr, &onWindow);
    SDL_RenderPresent(renderer_);
}

void WindowOutput::show(const Screen& screen) {
    // Comes before newFrame, because a changed target asks the presenter for everything and this
    // frame must already include it.
    SDL_Surface* surface = targetSurface();
    const Update update = presenter_.newFrame(screen, 0);
    if (surface) send(surface, update);
    // The last frame follows the screen even when nothing could be drawn, so that a later
    // redraw shows it.
    presenter_.accept(screen, surface != nullptr);
}

void WindowOutput::redrawIfAsked() {
    if (!window_ || !presenter_.needsEverything(0)) return;
    SDL_Surface* surface = targetSurface();
    // Returning before gave(0) leaves the request standing, so a later call tries again.
    if (!surface) return;
    send(surface, presenter_.redraw());
    presenter_.gave(0);
}

} // namespace wormfall
