// Showing frames on one or more destinations, each bringing only what changed. The presenter
// keeps the last frame handed to it and, for each destination, whether the destination's
// picture is known and, if so, which tiles changed in the frames it missed. A destination that
// keeps its picture (a window surface, a page's canvas) is served every frame; one of several
// buffers used in turn holds an older frame, and gets what changed since then.
//
// A frame goes through in two steps:
//   Update update = presenter.newFrame(screen, destination);   // what that destination needs
//   ... convert update.areas of update.pixels into it, send them ...
//   presenter.accept(screen, given);   // the frame is the last one; given: the destination has it
// and a picture lost between frames (a window exposed) is drawn again whole:
//   if (presenter.needsEverything(d)) { draw presenter.redraw(); presenter.gave(d); }
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "changes.h"
#include "screen/Screen.h"

namespace wormfall {

inline constexpr PixelRect wholeScreen{0, 0, screenWidth, screenHeight};

// What one destination must be given: these areas of the frame's indices.
struct Update {
    const std::uint8_t* pixels = nullptr; // the frame, as Screen::pixels
    const PixelRect* areas = nullptr;
    int count = 0; // 0: the destination shows the frame already
    // The destination's picture is unknown: all of it is drawn, its border too.
    bool everything = false;
    // The indices the destination holds, as Screen::pixels, where the areas need only the
    // pixels that differ from them written (convertArea's `held`); null when they are not known.
    const std::uint8_t* held = nullptr;
};

class Presenter {
  public:
    explicit Presenter(int destinations = 1);

    int destinations() const { return static_cast<int>(destinations_.size()); }

    // A display just opened: the last frame is black and every destination gets everything.
    void reset();
    // The destination's picture is lost or unknown (remade, resized, exposed, a frame it could
    // not be given): the next frame, or a redraw, gives it everything.
    void everythingNextTime(int destination);
    void everythingNextTime();
    bool needsEverything(int destination) const;

    // What `destination` needs to show `screen`, a new frame whose marks (touchedTilesOf) say
    // where it differs from the frame accepted last. accept must follow; the update's areas stay
    // valid until the next newFrame (a buffer's damage may be listed from them after accept).
    Update newFrame(const Screen& screen, int destination);
    // `screen`, as handed to newFrame, becomes the last frame, whether or not the destination
    // could be given it (`given`); one not given gets everything next time. The other
    // destinations note the tiles they missed.
    void accept(const Screen& screen, bool given);

    // The last frame, all of it (a redraw between frames); gave follows.
    Update redraw() const;
    // `destination` shows the last frame now.
    void gave(int destination);

    const std::uint8_t* lastFrame() const { return last_.pixels.data(); }
    // What the frame handed to newFrame changes in the last one, until the next newFrame (none
    // when it was taken whole): a compositor's damage for a buffer that held an older frame.
    const PixelRect* frameChanges() const { return last_.changed.data(); }
    int frameChangeCount() const { return last_.changedCount; }

  private:
    struct Destination {
        bool everything = true;       // set by reset, everythingNextTime and a frame not given
        TileMarks missed{};           // the tiles that changed in the frames since it was given one
        std::vector<PixelRect> areas; // its update's areas, when it missed frames
    };

    LastFrame last_; // the frame accepted last, and the changes of the frame since
    std::vector<Destination> destinations_;
    int serving_ = 0;          // the destination of the frame between newFrame and accept
    bool acceptWhole_ = false; // no changes were found: every destination gets everything
};

} // namespace wormfall
