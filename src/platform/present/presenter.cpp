#include "presenter.h"

#include <algorithm>
#include <bit>

#include "screen/touchedTiles.h"

namespace wormfall {
namespace {

// Each run of neighbouring marked tiles in a band, as the rectangle of those tiles.
void listTileRuns(const TileMarks& marks, std::vector<PixelRect>& runs) {
    runs.clear();
    for (int band = 0; band < tileRows; ++band) {
        std::uint64_t left = marks[static_cast<std::size_t>(band)];
        while (left != 0) {
            const int first = std::countr_zero(left);
            const int length = std::countr_one(left >> first);
            left &= ~(((std::uint64_t{1} << length) - 1) << first);
            runs.push_back({first * tileWidth, band * tileHeight, length * tileWidth, tileHeight});
        }
    }
}

} // namespace

Presenter::Presenter(int destinations)
    : destinations_(static_cast<std::size_t>(std::max(1, destinations))) {
    // No frame allocates: a band has at most every other tile starting a run.
    for (Destination& d : destinations_)
        d.areas.reserve(maxChangedRects);
}

void Presenter::reset() {
    last_.pixels.fill(0);
    last_.changedCount = 0;
    everythingNextTime();
}

void Presenter::everythingNextTime(int destination) {
    destinations_[static_cast<std::size_t>(destination)].everything = true;
}

void Presenter::everythingNextTime() {
    for (Destination& d : destinations_)
        d.everything = true;
}

bool Presenter::needsEverything(int destination) const {
    return destinations_[static_cast<std::size_t>(destination)].everything;
}

Update Presenter::newFrame(const Screen& screen, int destination) {
    serving_ = destination;
    const std::uint8_t* pixels = screen.pixels.data();
    // Where every destination gets everything the changes are not needed: the frame is taken
    // whole, which also makes the last frame right after a reset whatever the marks say.
    acceptWhole_ = std::all_of(destinations_.begin(), destinations_.end(),
                               [](const Destination& d) { return d.everything; });
    if (acceptWhole_)
        last_.changedCount = 0;
    else
        findChanges(last_, pixels, touchedTilesOf(screen));

    Destination& d = destinations_[static_cast<std::size_t>(destination)];
    if (d.everything) return {pixels, &wholeScreen, 1, true, nullptr};
    if (std::all_of(d.missed.begin(), d.missed.end(), [](std::uint64_t m) { return m == 0; }))
        return {pixels, last_.changed.data(), last_.changedCount, false, last_.pixels.data()};
    // It holds an older frame than the last: it gets the tiles it missed and this frame's,
    // whole, since what it holds of them is not kept here.
    TileMarks tiles = d.missed;
    for (int i = 0; i < last_.changedCount; ++i) {
        const PixelRect& r = last_.changed[static_cast<std::size_t>(i)];
        markInside(tiles, r.x, r.y, r.x + r.width - 1, r.y + r.height - 1);
    }
    listTileRuns(tiles, d.areas);
    return {pixels, d.areas.data(), static_cast<int>(d.areas.size()), false, nullptr};
}

void Presenter::accept(const Screen& screen, bool given) {
    if (acceptWhole_)
        last_.pixels = screen.pixels;
    else
        acceptChanges(last_, screen.pixels.data());
    for (int k = 0; k < destinations(); ++k) {
        Destination& d = destinations_[static_cast<std::size_t>(k)];
        if (k == serving_) {
            d.everything = !given;
            d.missed = {};
            continue;
        }
        if (d.everything) continue;
        for (int i = 0; i < last_.changedCount; ++i) {
            const PixelRect& r = last_.changed[static_cast<std::size_t>(i)];
            markInside(d.missed, r.x, r.y, r.x + r.width - 1, r.y + r.height - 1);
        }
    }
    acceptWhole_ = false;
}

Update Presenter::redraw() const {
    return {last_.pixels.data(), &wholeScreen, 1, true, nullptr};
}

void Presenter::gave(int destination) {
    Destination& d = destinations_[static_cast<std::size_t>(destination)];
    d.everything = false;
    d.missed = {};
}

} // namespace wormfall
