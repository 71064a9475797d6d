// Build-time tool: reads a gzip'd PSF1 console font with a Unicode table and writes a C++ source
// holding its 8x16 glyphs in code page 437 order (the order of the VGA's own character set).
// A code page 437 character that the font lacks becomes a blank cell.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Unicode of each code page 437 code, 0x00..0xFF (0x00 itself is blank).
const std::uint16_t cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

int fail(const char* what, const char* path) {
    std::fprintf(stderr, "fontgen: %s: %s\n", what, path);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen FONT.psf.gz OUT.cpp\n");
        return 2;
    }
    gzFile in = gzopen(argv[1], "rb");
    if (!in) return fail("cannot open", argv[1]);
    std::vector<unsigned char> data;
    unsigned char chunk[4096];
    int n;
    while ((n = gzread(in, chunk, sizeof chunk)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    gzclose(in);

    // PSF1: magic 36 04, mode, glyph height; 256 glyphs (512 with mode bit 0); then the
    // Unicode table: per glyph, 16-bit codes, 0xFFFE before sequences, 0xFFFF at the end.
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04)
        return fail("not a PSF1 font", argv[1]);
    const int mode = data[2], height = data[3];
    const int glyphs = (mode & 1) ? 512 : 256;
    if (height != 16 || !(mode & 2)) return fail("not an 8x16 font with a Unicode table", argv[1]);
    const std::size_t tableStart = 4 + static_cast<std::size_t>(glyphs) * 16;
    if (data.size() < tableStart) return fail("truncated font", argv[1]);

    std::map<std::uint16_t, int> glyphOf;
    std::size_t pos = tableStart;
    for (int g = 0; g < glyphs && pos + 1 < data.size(); ++g) {
        bool inSequence = false;
        while (pos + 1 < data.size()) {
            const std::uint16_t code = static_cast<std::uint16_t>(data[pos] | (data[pos + 1] << 8));
            pos += 2;
            if (code == 0xFFFF) break;
            if (code == 0xFFFE)
                inSequence = true;
            else if (!inSequence)
                glyphOf.emplace(code, g);
        }
    }

    FILE* out = std::fopen(argv[2], "w");
    if (!out) return fail("cannot write", argv[2]);
    std::fprintf(out, "// Generated at build time from %s; do not edit.\n", argv[1]);
    std::fprintf(out, "#include \"screen/font.h\"\n\nnamespace wormfall {\n\n");
    std::fprintf(out, "const std::uint8_t vgaFont[256][16] = {\n");
    int missing = 0;
    for (int c = 0; c < 256; ++c) {
        auto found = c == 0 ? glyphOf.end() : glyphOf.find(cp437[c]);
        if (c != 0 && found == glyphOf.end()) ++missing;
        std::fprintf(out, "    {");
        for (int row = 0; row < 16; ++row) {
            const int byte = found == glyphOf.end() ? 0 : data[4 + found->second * 16 + row];
            std::fprintf(out, "0x%02x%s", byte, row < 15 ? ", " : "");
        }
        std::fprintf(out, "}, // %d\n", c);
    }
    std::fprintf(out, "};\n\n} // namespace wormfall\n");
    std::fclose(out);
    if (missing)
        std::fprintf(stderr, "fontgen: %d code page 437 glyphs not in the font\n", missing);
    return 0;
}
