// Colour arguments as every drawing service takes them.
#include "Draw.h"
#include "RunEnd.h"

namespace wormfall {

int screenColour(int colour, const char* where) {
    if (colour < 0) failService("Illegal function call", where);
    return colour > 15 ? 15 : colour;
}

} // namespace wormfall
