// Colour arguments as every drawing service takes them.
#include "Draw.h"
#include "ProgramEnd.h"

namespace wormfall {

int screenColour(int colour, const char* where) {
    if (colour < 0) throw ServiceFailure{"Illegal function call", where, ""};
    return colour > 15 ? 15 : colour;
}

} // namespace wormfall
