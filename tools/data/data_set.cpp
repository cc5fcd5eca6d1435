// Assembly of the data set and its encoding into the two files the show reads.
#include "data_set.h"

#include <stdexcept>

#include "core/data_layout.h"

namespace gen {

// Runs each part's builder in this fixed order on one DataSet. The spinning picture, scenes and
// storyboard share one TextRenderer. Each progress line is reported before its step starts.
DataSet buildDataSet(const Progress& progress) {
    DataSet set;
    TextRenderer text;
    progress("tiles: blocks 1-6 and 8");
    buildTiles(set);
    progress("turning picture: block 7");
    buildSpinningPicture(set, text);
    progress("scenes: blocks 9, 11 and 12");
    buildScenes(set, text);
    progress("figures: block 10");
    buildFigures(set);
    progress("storyboard: blocks 13-21");
    buildStoryboard(set, text);
    progress("warp maps: blocks 22-26");
    buildWarpMaps(set);
    progress("ball tables: blocks 27 and 28");
    buildSphereTables(set);
    progress("caption font");
    buildFont(set);
    return set;
}

namespace {

// Our ImageBlock header: tag "KVX", block number, width and height (little-endian 16-bit), 2 zero bytes.
void appendImageBlock(std::vector<uint8_t>& out, const IndexedImage& image, int block) {
    // Layout: 3 tag bytes, a one-byte block number, width and height as 16-bit little-endian, two
    // zeros, 768 palette bytes, then the pixels. A 320×200 picture therefore takes 10 + 768 +
    // 64000 = 64778 bytes.
    size_t start = out.size();
    out.push_back('K');
    out.push_back('V');
    out.push_back('X');
    out.push_back(static_cast<uint8_t>(block));
    out.push_back(static_cast<uint8_t>(image.width & 0xFF));
    out.push_back(static_cast<uint8_t>(image.width >> 8));
    out.push_back(static_cast<uint8_t>(image.height & 0xFF));
    out.push_back(static_cast<uint8_t>(image.height >> 8));
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    // Compares against the size the layout table gives this block, so a picture with the wrong
    // dimensions stops encoding here instead of shifting every later block.
    if (out.size() - start != kDataBlockBytes[static_cast<size_t>(block - 1)]) {
        throw std::logic_error("picture of block " + std::to_string(block) + " has the wrong size");
    }
}

}  // namespace

std::vector<uint8_t> encodeDataFile(const DataSet& set) {
    std::vector<uint8_t> out;
    out.reserve(kDataFileBytes);
    for (int block = 1; block <= 21; ++block) {
        // Each block must start exactly at its offset from the layout.
        if (out.size() != dataBlockOffset(block)) throw std::logic_error("data file offsets went wrong");
        appendImageBlock(out, set.images[static_cast<size_t>(block - 1)], block);
    }
    for (int block = 22; block <= 26; ++block) {
        const WarpPair& pair = set.warps[static_cast<size_t>(block - 22)];
        // Each warp block is the whole u map followed by the whole v map.
        out.insert(out.end(), pair.u.begin(), pair.u.end());
        out.insert(out.end(), pair.v.begin(), pair.v.end());
        if (out.size() != dataBlockOffset(block + 1)) {
            throw std::logic_error("warp maps of block " + std::to_string(block) + " have the wrong size");
        }
    }
    // Each ball table value is written as four bytes, lowest first, through its unsigned bit
    // pattern, so negative values keep their two's-complement form.
    for (int32_t value : set.sphereShape) {
        uint32_t bits = static_cast<uint32_t>(value);
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
    }
    for (uint16_t value : set.sphereRemap) {
        out.push_back(static_cast<uint8_t>(value & 0xFF));
        out.push_back(static_cast<uint8_t>(value >> 8));
    }
    // The last check covers the ball tables. The 65792 values of each take 263168 and 131584
    // bytes.
    if (out.size() != kDataFileBytes) throw std::logic_error("data file has the wrong size");
    return out;
}

std::vector<uint8_t> encodeFontFile(const FontData& font) {
    // Layout: 768 palette bytes, a 4-byte tag, then all 256 glyphs in code order, each as one
    // width byte, one height byte and width×height pixels. An empty glyph still writes its two
    // zero bytes, so glyphs are found by position.
    std::vector<uint8_t> out(font.palette.begin(), font.palette.end());
    // Four bytes the loader skips: our tag.
    out.insert(out.end(), {'K', 'F', 'N', 'T'});
    for (const FontGlyph& glyph : font.glyphs) {
        // Sizes are capped at 50, so each fits its single byte.
        if (glyph.width > 50 || glyph.height > 50) throw std::logic_error("glyph larger than 50x50");
        out.push_back(static_cast<uint8_t>(glyph.width));
        out.push_back(static_cast<uint8_t>(glyph.height));
        out.insert(out.end(), glyph.pixels.begin(), glyph.pixels.end());
    }
    return out;
}

}  // namespace gen
