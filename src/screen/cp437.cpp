/*
 * Translates between Unicode characters and the one-byte codes of code page 437, using two glyph
 * tables for both directions. Text in UTF-8 is decoded one character at a time, each character is
 * looked up by a linear search, and the resulting bytes go into the caller's buffer. Malformed
 * sequences and characters without a code are dropped, so the output can be shorter than the input
 * suggests. No state is kept between calls.
 */
#include "cp437.h"

#include <array>

namespace wormfall {
namespace {

// Codes 1..31 and 127 are the glyphs the PC shows for them; 128..255 the accented letters,
// box drawing and mathematical signs.
constexpr std::array<char32_t, 32> lowGlyphs{
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by code minus 128, so an entry's position is its meaning and the order must not change.
constexpr std::array<char32_t, 128> highGlyphs{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Characters typed on today's keyboards for which the code page has a look-alike of the same
// meaning: Greek beta for the sharp s, Greek mu for the micro sign.
int alternativeCode(char32_t character) {
    switch (character) {
    case 0x03B2:
        return 225;
    case 0x03BC:
        return 230;
    // The ohm sign shares code 234 with the Greek capital omega, which highGlyphs holds as 0x03A9.
    case 0x2126:
        return 234;
    default:
        return -1;
    }
}

// The next character of UTF-8 text at `at`, which moves past it; -1 for a malformed sequence
// (then `at` moves one byte on). Overlong forms, surrogates and values above U+10FFFF are
// malformed.
long decodeOne(std::string_view text, std::size_t& at) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and fail
    // the lead tests.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    int length = 0;
    char32_t value = 0;
    // The lowest value that needs this many bytes. The bytes C1 81 decode to 0x41, below 0x80, and
    // are refused as overlong.
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        ++at;
        return -1;
    }
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // never reads past it.
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so C3 41 gives one -1 and the next call still returns
            // the letter A.
            ++at;
            return -1;
        }
        // Each continuation byte adds six bits: E2 98 BA goes from 0x2 to 0x98 to 0x263A, which is
        // code 1.
        value = (value << 6) | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return -1;
    }
    at += static_cast<std::size_t>(length);
    return static_cast<long>(value);
}

} // namespace

char32_t cp437Character(int code) {
    // Zero means no glyph, for code 0 as well as for codes out of range.
    if (code <= 0 || code > 255) return 0;
    if (code < 32) return lowGlyphs[static_cast<std::size_t>(code)];
    if (code < 127) return static_cast<char32_t>(code);
    if (code == 127) return 0x2302;
    return highGlyphs[static_cast<std::size_t>(code - 128)];
}

int cp437Code(char32_t character) {
    if (character >= 32 && character < 127) return static_cast<int>(character);
    if (character == 0x2302) return 127;
    for (std::size_t i = 0; i < highGlyphs.size(); ++i)
        if (highGlyphs[i] == character) return 128 + static_cast<int>(i);
    // Starts at 1 because entry 0 is only a filler; otherwise U+0000 would match it. Control
    // characters such as a newline match no glyph and end as -1.
    for (std::size_t i = 1; i < lowGlyphs.size(); ++i)
        if (lowGlyphs[i] == character) return static_cast<int>(i);
    return alternativeCode(character);
}

int cp437FromUtf8(std::string_view text, char* out, int capacity) {
    int written = 0;
    std::size_t at = 0;
    // Each character yields at most one byte, so testing capacity here is enough. No terminating
    // zero is written; the caller must use the returned count.
    while (at < text.size() && written < capacity) {
        const long character = decodeOne(text, at);
        // decodeOne has already moved on by at least one byte, so skipping cannot loop forever.
        if (character < 0) continue;
        const int code = cp437Code(static_cast<char32_t>(character));
        if (code > 0) out[written++] = static_cast<char>(code);
    }
    return written;
}

} // namespace wormfall
