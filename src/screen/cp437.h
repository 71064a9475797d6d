// Code page 437, the PC's character set: which Unicode character each of the 256 codes shows,
// and back. Typed text arrives as UTF-8 and becomes key codes here; a character the code page
// lacks has no code, so it is dropped rather than split into bytes.
#pragma once

#include <string_view>

namespace wormfall {

// The character code `code` (0..255) shows; U+0000 for 0 and for codes out of range.
char32_t cp437Character(int code);

// The code (1..255) of a Unicode character, or -1 when the code page lacks it. U+0000 has no
// code: a zero starts an extended key.
int cp437Code(char32_t character);

// Decodes UTF-8 text and writes the code of each character, in order, to out (at most capacity
// codes). Characters without a code and malformed bytes are left out. Returns the codes written.
int cp437FromUtf8(std::string_view text, char* out, int capacity);

} // namespace wormfall
