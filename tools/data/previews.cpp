// Frames of three effects as the show draws them, repeated here only to preview the data: the landscape
// (the show's plasma terrain and column ray caster), the bump-mapped ball and the captions.
#include "previews.h"

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/credit_captions.h"

namespace gen {
namespace {

// The show's fixed plasma: midpoint displacement with its own random generator.
struct Plasma {
    // Holds 256 by 256 heights, each 0 to 64; zero marks a cell that edge has not yet set.
    std::vector<uint8_t> map = std::vector<uint8_t>(65536, 0);
    uint32_t state = 1;
    // Returns 15 bits, 0 to 32767. The state starts at 1, so every landscapeFrame builds the same
    // terrain.
    uint32_t draw() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    }
    uint8_t& cell(int x, int y) { return map[static_cast<size_t>((y & 0xFF) * 256 + (x & 0xFF))]; }
    static uint8_t limit(int32_t v) { return static_cast<uint8_t>(v > 64 ? 64 : (v < 0 ? 0 : v)); }
    void edge(int x, int y, int a, int b, int t) {
        if (cell(x, y) != 0) return;
        // q splits the draw into about 2t steps, giving the mean of a and b moved up to t/2 either
        // way, less one: with t = 10, d is 0 to 20, and a = 40, b = 20 give 24 to 34.
        uint32_t q = 32767u / static_cast<uint32_t>(2 * t);
        uint32_t d = draw() / q;
        uint32_t s = static_cast<uint32_t>(a + b + t) - d;
        cell(x, y) = limit(static_cast<int32_t>(s >> 1) - 1);
    }
    void generate(int x1, int y1, int x2, int y2) {
        // Sets the edge midpoints and the centre, recurses into three quadrants and loops on the
        // bottom-right one until the square is under two cells both ways. t shrinks with the
        // square, starting at 850 for the full map.
        while (x2 - x1 >= 2 || y2 - y1 >= 2) {
            int tl = cell(x1, y1), tr = cell(x2, y1), bl = cell(x1, y2), br = cell(x2, y2);
            int xm = (x1 + x2) >> 1, ym = (y1 + y2) >> 1;
            int t = 5 * ((x2 - x1) + (y2 - y1)) / 3;
            edge(xm, y1, tl, tr, t);
            edge(x1, ym, bl, br, t);
            edge(x2, ym, tr, br, t);
            edge(xm, y2, tl, bl, t);
            uint32_t q = 32767u / static_cast<uint32_t>(2 * t);
            uint32_t d = draw() / q;
            uint32_t s = static_cast<uint32_t>(tl + tr + bl + br + t) - d;
            cell(xm, ym) = limit(static_cast<int32_t>(s >> 2) - 1);
            generate(x1, y1, xm, ym);
            generate(xm, y1, x2, ym);
            generate(x1, ym, xm, y2);
            x1 = xm;
            y1 = ym;
        }
    }
};

}  // namespace

IndexedImage landscapeFrame(const DataSet& set, int frames) {
    Plasma plasma;
    plasma.cell(0, 0) = 64;
    plasma.generate(0, 0, 255, 255);
    std::vector<uint8_t> shade(65536);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            // The shade is half the height, darkened 5 per unit where the cell above (wrapping at
            // row 0) is lower and brightened 3 per unit where it is higher, kept in 0 to 64: h =
            // 40 gives 0 with n = 36 and 32 with n = 44.
            int h = plasma.cell(x, y), n = plasma.cell(x, y - 1), base = h >> 1, v = base;
            if (n < h) v = std::max(0, base - 5 * (h - n));
            if (n > h) v = std::min(64, base + 3 * (n - h));
            shade[static_cast<size_t>(y * 256 + x)] = static_cast<uint8_t>(v);
        }
    }
    const IndexedImage& figures = set.images[9];
    IndexedImage out(320, 200);
    out.palette = figures.palette;
    // Coordinates are 8.24 fixed point with the map cell in the top byte. Both start at cell 127,
    // and each frame moves one cell in x and 7/16 of a cell in y.
    uint32_t cameraX = 0x7F000000u + 0x1000000u * static_cast<uint32_t>(frames);
    uint32_t cameraY = 0x7F000000u + 0x700000u * static_cast<uint32_t>(frames);
    int viewAngle = (4 * frames) % 2048;
    for (int c = 0; c < 320; ++c) {
        // A turn is 2048 steps, and each column looks one step further.
        int e = (viewAngle + c) % 2048;
        double angle = 2.0 * 3.14159265358979 * e / 2048.0;
        int32_t dx = static_cast<int32_t>(std::nearbyint(8323072.0 * std::sin(angle)));
        int32_t dy = static_cast<int32_t>(std::nearbyint(8323072.0 * std::cos(angle)));
        uint32_t x = cameraX, y = cameraY;
        // h is the ray's height and s its change per step, in the same 16.16 scale as terrain; row
        // 199, the bottom, is drawn first.
        int32_t h = 0x12C0000, s = -0x25800;
        uint32_t d = 0;
        int row = 199;
        while (true) {
            int cell = static_cast<int>((y >> 24) * 256 + (x >> 24));
            int32_t terrain = plasma.map[static_cast<size_t>(cell)] * 65536;
            uint32_t nx = x + static_cast<uint32_t>(dx), ny = y + static_cast<uint32_t>(dy);
            int32_t nh = h + s;
            uint32_t nd = d + 0x300;
            // The march ends after at most 250 steps of 0x300.
            if (nd >= 0x2EE00u) break;
            if (nh > terrain) {
                x = nx, y = ny, h = nh, d = nd;
                continue;
            }
            if (row < 0) break;
            out.at(c, row) = shade[static_cast<size_t>(cell)];
            row -= 1;
            // On a hit the ray stays in place and tilts up for the next row: height rises by the
            // distance so far and the slope by 0x300, so one cell may fill several rows.
            h += static_cast<int32_t>(d);
            s += 0x300;
        }
    }
    // Pastes the 113 by 158 region at (79, 21) of block 10, centred on column 160; index 0 is
    // transparent.
    for (int y = 0; y < 158; ++y) {
        for (int x = 0; x < 113; ++x) {
            uint8_t c = figures.at(79 + x, 21 + y);
            if (c != 0) out.at(103 + x, 21 + y) = c;
        }
    }
    return out;
}

// A frame of the bump-mapped ball as the effect draws it: block 5's heights (its palette area read as a
// grey ramp), the light spot, the ball's two tables, block 10's palette with channels rotated in 0 to 63,
// and figure A pasted over it.
IndexedImage ballFrame(const DataSet& set, int scroll, float phaseX, float phaseY, int radius) {
    const IndexedImage& heights = set.images[4];
    // The buffer starts with 10 zero bytes and a 768-byte grey ramp (each index three times), then
    // block 5's pixels, so reads near the start see the ramp as heights.
    std::vector<uint8_t> h(778 + heights.pixels.size(), 0);
    for (int c = 0; c < 256; ++c) {
        for (int k = 0; k < 3; ++k) h[10 + 3 * static_cast<size_t>(c) + k] = static_cast<uint8_t>(c);
    }
    std::copy(heights.pixels.begin(), heights.pixels.end(), h.begin() + 778);
    int lx = static_cast<int>(std::lround(120.0 * std::cos(phaseX)));
    int ly = static_cast<int>(std::lround(100.0 * std::cos(phaseY)));
    // The light offset packs ly into the high byte and lx into the low byte, each wrapped to 0 to
    // 255; for example, lx = -120 becomes 136.
    int light = ((ly & 0xFF) << 8) + (lx & 0xFF);
    std::vector<uint8_t> texture(65536);
    size_t s = 0;
    for (int y = 0; y < 255; ++y) {
        for (int x = 0; x < 255; ++x, ++s) {
            int a = (h[s] - h[s + 1]) & 0xFF, b = (h[s] - h[s + 256]) & 0xFF;
            int index = (b * 256 + a + y * 256 + x + light) & 0xFFFF;
            int tx = index & 0xFF, ty = index >> 8;
            // The spot is 63 at its centre (128, 128) and falls linearly to 0 at distance 130:
            // distance 65 gives 63 - 32 = 31.
            double d = std::sqrt(static_cast<double>((tx - 128) * (tx - 128) + (ty - 128) * (ty - 128)));
            texture[static_cast<size_t>(y) * 256 + x] =
                static_cast<uint8_t>(std::max(0, 63 - static_cast<int>(std::nearbyint(63.0 * d / 130.0))));
        }
        // Column 255 and row 255 copy their neighbours at 254, which the loops never reach.
        texture[static_cast<size_t>(y) * 256 + 255] = texture[static_cast<size_t>(y) * 256 + 254];
    }
    std::copy(texture.begin() + 254 * 256, texture.begin() + 255 * 256, texture.begin() + 255 * 256);
    const IndexedImage& figures = set.images[9];
    IndexedImage out(320, 200);
    out.palette = figures.palette;
    for (int c = 0; c < 64; ++c) {
        // The first 64 colours are rotated: red takes blue, green takes red and blue takes green.
        out.palette[3u * c] = figures.palette[3u * c + 2];
        out.palette[3u * c + 1] = figures.palette[3u * c];
        out.palette[3u * c + 2] = figures.palette[3u * c + 1];
    }
    int i = scroll & 0xFF, d = (-scroll) & 0xFF, j = scroll & 0xFF;
    for (int y = 1 - radius; y < radius; ++y) {
        int row = y + 100;
        if (row < 0 || row > 199) continue;
        // The half-width is 1.15 times the circle's, so the ball is 15% wider than tall, and it is
        // at least 1.
        int w = std::max(1, static_cast<int>(1.15 * std::sqrt(static_cast<double>(radius * radius - y * y))));
        int rowTex = set.sphereShape[static_cast<size_t>(((y + radius) * 256) / (2 * radius))] * 256;
        int step = 16777216 / (2 * w);
        int u = 0;
        for (int x = -w; x < w; ++x, u += step) {
            if (x + 160 < 0 || x + 160 > 319) continue;
            int k = set.sphereShape[static_cast<size_t>(u >> 16)] >> 1;
            int s1 = set.sphereRemap[static_cast<size_t>(k + i + rowTex)] + d;
            int s2 = set.sphereRemap[static_cast<size_t>(s1)] + j;
            out.at(x + 160, row) = texture[static_cast<size_t>(s2 & 0xFFFF)];
        }
    }
    for (int y = 0; y < 158; ++y) {
        for (int x = 0; x < 113; ++x) {
            uint8_t c = figures.at(79 + x, 21 + y);
            if (c != 0) out.at(103 + x, 21 + y) = c;
        }
    }
    return out;
}

// Captions over the turning picture as the poem, credits and greetings show them (picture unturned, at its
// middle size), in the font's palette with the picture's five shades.
IndexedImage captionFrame(const DataSet& set, const std::vector<std::pair<int, std::string>>& centred,
                          bool greetings) {
    const IndexedImage& picture = set.images[6];
    const FontData& font = set.font;
    IndexedImage out(320, 200);
    out.palette = font.palette;
    // Palette bytes 48 to 62 are five colours, 16 to 20, taken from the picture; the rest of the
    // palette is the font's.
    std::copy(picture.palette.begin() + 48, picture.palette.begin() + 63, out.palette.begin() + 48);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // 212 screen columns and 190 rows show the whole 256 by 240 picture, centred on (160,
            // 100); pixels mapping outside it are not written.
            int tx = (x - 160) * 256 / 212 + 128, ty = (y - 100) * 240 / 190 + 120;
            if (tx >= 0 && tx < 256 && ty >= 0 && ty < 240) out.at(x, y) = picture.at(tx, ty);
        }
    }
    auto glyph = [&](unsigned char code, int x, int y) {
        const FontGlyph& g = font.glyphs[code];
        for (int gy = 0; gy < g.height; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                uint8_t c = g.pixels[static_cast<size_t>(gy) * g.width + gx];
                if (c != 0 && x + gx >= 0 && x + gx < 320 && y + gy < 200) out.at(x + gx, y + gy) = c;
            }
        }
    };
    auto drawText = [&](const std::string& text, int x, int y) {
        for (unsigned char ch : text) {
            if (ch == ' ') {
                x += 5;
                continue;
            }
            glyph(ch, x, y);
            x += font.glyphs[ch].width + 1;
        }
    };
    for (const auto& [y, text] : centred) {
        int total = 0;
        for (unsigned char ch : text) total += font.glyphs[ch].width + 2;
        drawText(text, (320 - total) >> 1, y);
    }
    if (greetings) {
        drawText("greetings", 95, 70);
        drawText("to", 200, 70);
    }
    return out;
}

IndexedImage creditsFrame(const DataSet& set, int page) {
    // Pages start at the first line and at every line that opens with the page marker; a page shows all
    // its lines once the last has come.
    std::vector<std::pair<int, std::string>> lines;
    // seen starts at -1 so the first entry makes it page 0. Each marker line opens the next page,
    // and entries with empty text are not shown.
    int seen = -1;
    for (const CaptionEntry* entry = creditCaptions; entry->text != nullptr; ++entry) {
        if (entry == creditCaptions || entry->text[0] == kPageMarker) ++seen;
        if (seen == page && entry->text[0] != '\0') lines.emplace_back(entry->y, entry->text);
    }
    return captionFrame(set, lines, false);
}

}  // namespace gen
