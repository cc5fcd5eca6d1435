// PNG export of the data set and the contact sheet.
#include "export.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/data_layout.h"
#include "platform/png_file.h"
#include "previews.h"
#include "text_mask.h"

namespace gen {
namespace {

// A picture in 8-bit RGB for the contact sheet.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // Pixels start black, three bytes each, row-major.
    RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        // Writes outside the picture are dropped, so callers may draw across the edges.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        size_t o = (static_cast<size_t>(y) * width + x) * 3;
        rgb[o] = r;
        rgb[o + 1] = g;
        rgb[o + 2] = b;
    }
};

// 6-bit DAC components to 8 bits, as the host shows them.
uint8_t to8(uint8_t v) {
    // Shifts the 6-bit value up and fills the two low bits with its top two bits, so 0 maps to 0
    // and 63 to 255. For example, 32 becomes 128 | 2 = 130.
    return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4));
}

std::vector<uint8_t> palette8(const std::array<uint8_t, 768>& palette) {
    std::vector<uint8_t> out(768);
    for (int i = 0; i < 768; ++i) out[static_cast<size_t>(i)] = to8(palette[static_cast<size_t>(i)]);
    return out;
}

RgbImage toRgb(const IndexedImage& image) {
    RgbImage out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // A colour index i reads entries 3i..3i+2, which stay inside the 768-byte palette for
            // every 8-bit index.
            const uint8_t* c = &image.palette[image.at(x, y) * 3u];
            out.set(x, y, to8(c[0]), to8(c[1]), to8(c[2]));
        }
    }
    return out;
}

void writeIndexed(const std::string& path, const IndexedImage& image) {
    std::string error;
    std::vector<uint8_t> pal = palette8(image.palette);
    if (!writePngIndexed(path, image.width, image.height, image.pixels.data(), pal.data(), &error)) {
        throw std::runtime_error(error);
    }
}

void writeRgb(const std::string& path, const RgbImage& image) {
    std::string error;
    if (!writePngRgb(path, image.width, image.height, image.rgb.data(), 1, 1, &error))
        throw std::runtime_error(error);
}

// A 256x256 grid texture, hue by position, to show the shape of a warp.
IndexedImage gridTexture() {
    IndexedImage image(256, 256);
    for (int i = 0; i < 256; ++i) {
        // Hue repeats every 16 indices. Indices 0..127 are dim (0.45) and 128..255 bright (0.8).
        float hue = static_cast<float>(i % 16) / 16.0f * 2.0f * kPi;
        float level = i < 128 ? 0.45f : 0.8f;
        setColor(image.palette, i,
                 {63.0f * level * (0.5f + 0.5f * std::cos(hue)),
                  63.0f * level * (0.5f + 0.5f * std::cos(hue - 2.1f)),
                  63.0f * level * (0.5f + 0.5f * std::cos(hue + 2.1f))});
    }
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Each 64-pixel square of the 4×4 grid gets its own hue, cell 0..15. Lines every 32
            // pixels and alternate 32-pixel squares move into the bright half of the palette.
            int cell = (x / 64) + (y / 64) * 4;
            bool line = (x % 32) < 2 || (y % 32) < 2;
            bool check = ((x / 32) + (y / 32)) % 2 == 0;
            image.at(x, y) = static_cast<uint8_t>(cell + (line ? 128 + 16 * 7 / 7 : (check ? 128 : 0)));
        }
    }
    return image;
}

IndexedImage warpPicture(const WarpPair& pair, const IndexedImage& texture) {
    IndexedImage out(pair.width, pair.height);
    out.palette = texture.palette;
    for (int y = 0; y < pair.height; ++y) {
        for (int x = 0; x < pair.width; ++x) {
            size_t p = static_cast<size_t>(y) * pair.width + x;
            // u and v are bytes, so every lookup falls inside the 256×256 texture.
            out.at(x, y) = texture.at(pair.u[p], pair.v[p]);
        }
    }
    return out;
}

// The ball of the bump-mapped sphere drawn as the effect draws it, with a grid texture and counters at 0.
IndexedImage ballPicture(const DataSet& set, const IndexedImage& texture) {
    IndexedImage out(320, 200);
    out.palette = texture.palette;
    constexpr int kRadius = 96;
    // Rows span y = -95..95 about screen row 100. The half width is 1.15 times the circle's, at
    // least 1. At y = 0 that is 110, so the row runs over x = -110..109.
    for (int y = 1 - kRadius; y < kRadius; ++y) {
        int row = y + 100;
        if (row < 0 || row > 199) continue;
        int w =
            std::max(1, static_cast<int>(1.15 * std::sqrt(static_cast<double>(kRadius * kRadius - y * y))));
        // Scales the row's 191 positions onto table entries 0..254. The entry read there is
        // multiplied by 256 to pick a row of 256 in the remap table.
        int rowTex = set.sphereShape[static_cast<size_t>(((y + kRadius) * 256) / (2 * kRadius))] * 256;
        // u advances in 16.16 fixed point across the 2w pixels, so u >> 16 runs from 0 up to 255
        // along the row.
        int step = 16777216 / (2 * w);
        int u = 0;
        for (int x = -w; x < w; ++x, u += step) {
            if (x + 160 < 0 || x + 160 > 319) continue;
            int k = set.sphereShape[static_cast<size_t>(u >> 16)] >> 1;
            int s1 = set.sphereRemap[static_cast<size_t>(k + rowTex)];
            // The remap table is read twice: once at the shaped column plus the row, then at that
            // result. The low 16 bits index the 65536 texture pixels.
            int s2 = set.sphereRemap[static_cast<size_t>(s1)] & 0xFFFF;
            out.at(x + 160, row) = texture.pixels[static_cast<size_t>(s2)];
        }
    }
    return out;
}

// Block 5 laid out as the ball's effect reads it: rows of 255 bytes from the block's first byte (its
// header and palette, drawn black here, fill the first rows), so the heights show unsheared.
IndexedImage heightsAsRead(const IndexedImage& heights) {
    constexpr int kPitch = 255;
    size_t bytes = kImagePixelsOffset + heights.pixels.size();
    // The height is rounded up so every byte of the block gets a place. Bytes before the pixels
    // stay index 0.
    IndexedImage out(kPitch, static_cast<int>((bytes + kPitch - 1) / kPitch));
    out.palette = heights.palette;
    for (size_t o = kImagePixelsOffset; o < bytes; ++o) {
        // A pixel keeps its byte offset within the block. Rows of 255 then wrap it exactly where
        // the effect's 255-byte rows do.
        out.pixels[o] = heights.pixels[o - kImagePixelsOffset];
    }
    return out;
}

// The font's glyphs on a sheet in the font palette, with two sample lines.
IndexedImage fontSheet(const FontData& font) {
    IndexedImage sheet(320, 200);
    sheet.palette = font.palette;
    auto drawGlyph = [&](int code, int x, int y) {
        const FontGlyph& g = font.glyphs[static_cast<size_t>(code)];
        for (int gy = 0; gy < g.height; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                uint8_t c = g.pixels[static_cast<size_t>(gy) * g.width + gx];
                if (c != 0 && x + gx < 320 && y + gy < 200) sheet.at(x + gx, y + gy) = c;
            }
        }
        return g.width;
    };
    int x = 4, y = 4;
    for (int code = 0; code < 256; ++code) {
        const FontGlyph& g = font.glyphs[static_cast<size_t>(code)];
        if (g.width == 0 || g.height == 0) continue;
        // Glyphs are packed left to right with 2-pixel gaps. When the next one would pass x = 316
        // the row wraps, dropping by the height of the glyph that did not fit.
        if (x + g.width > 316) {
            x = 4;
            y += g.height + 2;
        }
        // Glyph pixels of 0 are skipped, so the grey background shows through, and pixels beyond
        // 320×200 are clipped.
        x += drawGlyph(code, x, y) + 2;
    }
    auto line = [&](const std::string& text, int lx, int ly) {
        for (unsigned char ch : text) {
            if (ch == ' ') {
                // Spaces advance 5 pixels. Other characters advance by their glyph's width plus 1.
                lx += 5;
                continue;
            }
            lx += drawGlyph(ch, lx, ly) + 1;
        }
    };
    // The sample lines are placed 30, 52 and 74 pixels below the top of the last glyph row.
    line(
        "\xF9"
        "credits",
        4, y + 30);
    line("greetings to", 4, y + 52);
    line("noses are red \xFC", 4, y + 74);
    return sheet;
}

}  // namespace

void exportDataSet(const DataSet& set, const std::string& dir, const Progress& progress) {
    TextRenderer text;
    struct Item {
        std::string name;
        RgbImage picture;
    };
    std::vector<Item> items;
    // Each picture is written as an indexed PNG and kept as RGB for the contact sheet. The order
    // of keep calls is the order of cells on the sheet.
    auto keep = [&](const std::string& name, const IndexedImage& image) {
        writeIndexed(dir + "/" + name + ".png", image);
        items.push_back({name, toRgb(image)});
    };
    for (int block = 1; block <= 21; ++block) {
        char name[32];
        std::snprintf(name, sizeof name, "block%02d", block);
        progress(std::string("exporting ") + name);
        keep(name, set.images[static_cast<size_t>(block - 1)]);
    }
    // Block 1 as the warp shows it, with red, green and blue rotated.
    IndexedImage rotated = set.images[0];
    for (int i = 0; i < 256; ++i) {
        // New red takes old blue, new green old red, and new blue old green.
        rotated.palette[3u * i] = set.images[0].palette[3u * i + 2];
        rotated.palette[3u * i + 1] = set.images[0].palette[3u * i];
        rotated.palette[3u * i + 2] = set.images[0].palette[3u * i + 1];
    }
    keep("block01_rotated", rotated);
    IndexedImage grid = gridTexture();
    const IndexedImage& balls = set.images[1];
    for (int block = 22; block <= 26; ++block) {
        char name[32];
        std::snprintf(name, sizeof name, "warp%02d", block);
        progress(std::string("exporting ") + name);
        const WarpPair& pair = set.warps[static_cast<size_t>(block - 22)];
        keep(name, warpPicture(pair, grid));
        // Block 23 is textured with the rotated block 1. The other warps use block 2.
        keep(std::string(name) + "_texture", warpPicture(pair, block == 23 ? rotated : balls));
    }
    progress("exporting the ball tables");
    keep("ball_tables", ballPicture(set, grid));
    keep("block05_as_read", heightsAsRead(set.images[4]));
    progress("exporting previews of the ball and the captions");
    keep("preview_ball", ballFrame(set, 40, 1.4f, 1.7f, 120));
    // The arguments of these preview calls are passed to previews.h unchanged.
    keep("preview_ball_small", ballFrame(set, 200, 0.23f * 90, 0.12f * 90, 85));
    keep("preview_landscape", landscapeFrame(set, 200));
    keep("preview_poem", captionFrame(set, {{86, "violence is blue"}}, false));
    keep("preview_credits", creditsFrame(set, 0));
    keep("preview_credits_gfx", creditsFrame(set, 1));
    keep("preview_credits_music", creditsFrame(set, 2));
    keep("preview_greetings", captionFrame(set, {{100, "qirsa"}}, true));
    progress("exporting the font");
    keep("font", fontSheet(set.font));
    // Contact sheet: cells of 330 x 290, labels under the pictures.
    progress("exporting the contact sheet");
    constexpr int kCellW = 330, kCellH = 290, kColumns = 6;
    // The 43 kept pictures (21 blocks, the rotated block 1, 10 warp views, 2 ball views, 8
    // previews and the font) give 8 rows of 6, a sheet 1980 × 2320 pixels.
    int rows = static_cast<int>((items.size() + kColumns - 1) / kColumns);
    RgbImage sheet(kColumns * kCellW, rows * kCellH);
    for (size_t i = 0; i < sheet.rgb.size(); i += 3) {
        sheet.rgb[i] = 40;
        sheet.rgb[i + 1] = 40;
        sheet.rgb[i + 2] = 48;
    }
    for (size_t n = 0; n < items.size(); ++n) {
        int cx = static_cast<int>(n % kColumns) * kCellW + 5,
            cy = static_cast<int>(n / kColumns) * kCellH + 5;
        const RgbImage& pic = items[n].picture;
        // Pictures are cropped to 320×260 inside their cell, leaving room for the label from 264
        // down.
        for (int y = 0; y < pic.height && y < 260; ++y) {
            for (int x = 0; x < pic.width && x < 320; ++x) {
                size_t o = (static_cast<size_t>(y) * pic.width + x) * 3;
                sheet.set(cx + x, cy + y, pic.rgb[o], pic.rgb[o + 1], pic.rgb[o + 2]);
            }
        }
        TextMask label = text.render(items[n].name, Face::Sans, 13);
        for (int y = 0; y < label.height; ++y) {
            for (int x = 0; x < label.width; ++x) {
                float c = label.at(x, y);
                if (c <= 0.0f) continue;
                size_t o = (static_cast<size_t>(cy + 264 + y) * sheet.width + cx + x) * 3;
                for (int k = 0; k < 3; ++k) {
                    float bg = sheet.rgb[o + k];
                    // Coverage c blends the background toward grey 230, so 1 gives full label
                    // colour and values near 0 barely change it.
                    sheet.rgb[o + k] = static_cast<uint8_t>(bg + (230.0f - bg) * c);
                }
            }
        }
    }
    // Written last, after every picture has been exported and placed on the sheet.
    writeRgb(dir + "/contact_sheet.png", sheet);
}

}  // namespace gen
