// The default data set as the build wrote it: layout, the font, and every constraint the effects put on
// the blocks that a program can check; and the generator's determinism and command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/data_layout.h"
#include "gfx/font.h"

namespace {

// A file that cannot be opened yields an empty vector, which the size checks then report instead
// of crashing.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data file is read once, on first use, and kept for the rest of the process; every Picture
// points into these bytes.
const std::vector<uint8_t>& dataFile() {
    static const std::vector<uint8_t> bytes =
        readFile(std::filesystem::path(KORVEX_TEST_DATA_DIR) / "korvex.dat");
    return bytes;
}

// A picture block of the data file: width, palette and pixels.
struct Picture {
    int width;
    int height;
    const uint8_t* palette;
    const uint8_t* pixels;
    // Pixels are row-major with the width as the stride; the size_t cast keeps y·width out of int
    // arithmetic.
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct PictureSize {
    int width, height;
};
// Indexed by block − 1, so it covers only the picture blocks 1 to 21. Blocks 1 to 8 are 256×256, 9
// to 17 are 320×200, and 18 to 21 have sizes of their own.
constexpr PictureSize kPictureSizes[21] = {
    {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256}, {256, 256},
    {256, 256}, {320, 200}, {320, 200}, {320, 200}, {320, 200}, {320, 200}, {320, 200},
    {320, 200}, {320, 200}, {320, 200}, {141, 140}, {153, 152}, {182, 182}, {168, 200}};

// Nothing is copied: palette and pixels are pointers at fixed offsets inside the block. A block
// number outside 1 to 21 would read past kPictureSizes.
Picture picture(int block) {
    const uint8_t* start = dataFile().data() + dataBlockOffset(block);
    PictureSize size = kPictureSizes[block - 1];
    return {size.width, size.height, start + kImagePaletteOffset, start + kImagePixelsOffset};
}

class DataSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An ASSERT in SetUp ends each test on a wrong size, so no test indexes past the end of a
        // short or missing file.
        ASSERT_EQ(dataFile().size(), kDataFileBytes) << "korvex.dat missing or of the wrong size";
    }
};

// This ties kPictureSizes to the layout: a wrong width or height would change imageBlockBytes and
// no longer match kDataBlockBytes. Palette bytes are 6-bit levels, so none may exceed 63.
TEST_F(DataSetTest, PalettesAreSixBitAndPictureSizesMatchTheLayout) {
    for (int block = 1; block <= 21; ++block) {
        PictureSize size = kPictureSizes[block - 1];
        EXPECT_EQ(imageBlockBytes(size.width, size.height), kDataBlockBytes[block - 1]) << "block " << block;
        Picture p = picture(block);
        for (int i = 0; i < 768; ++i)
            ASSERT_LE(p.palette[i], 63) << "block " << block << " palette byte " << i;
    }
}

// A rectangle of a picture in which only colour 0 and [low, high] may appear.
struct Piece {
    // x, y, w, h is the rectangle in picture coordinates; low and high bound the allowed colours,
    // both inclusive.
    int block, x, y, w, h, low, high;
};

// Each row is one rectangle of one block. A range ending at 255 allows every colour from its low
// end up.
constexpr Piece kStoryboardPieces[] = {
    {14, 220, 15, 90, 25, 0, 15},   {14, 160, 50, 160, 60, 16, 31}, {14, 135, 115, 175, 25, 32, 63},
    {14, 65, 150, 245, 30, 32, 63}, {14, 0, 0, 180, 25, 64, 79},    {14, 0, 25, 85, 20, 64, 79},
    {17, 0, 0, 210, 25, 32, 47},    {17, 0, 28, 110, 34, 48, 63},   {17, 0, 64, 220, 51, 64, 79},
    {15, 15, 10, 235, 25, 32, 47},  {15, 15, 35, 70, 25, 48, 255},  {15, 10, 60, 115, 24, 48, 255},
    {15, 10, 85, 65, 60, 48, 255},  {15, 80, 85, 65, 55, 48, 255},  {15, 5, 148, 65, 32, 48, 255},
    {15, 150, 85, 60, 55, 48, 255}, {15, 215, 80, 85, 60, 48, 255}, {16, 0, 22, 200, 23, 48, 63},
    {16, 0, 45, 95, 40, 64, 79},    {16, 5, 88, 250, 47, 80, 95},   {16, 0, 5, 320, 15, 32, 47},
    {13, 0, 5, 320, 20, 0, 15},     {13, 0, 30, 320, 60, 16, 31},   {13, 60, 100, 190, 30, 32, 47},
};

TEST_F(DataSetTest, StoryboardPiecesUseOnlyTheirOwnColoursAndShowSomething) {
    for (const Piece& piece : kStoryboardPieces) {
        Picture p = picture(piece.block);
        int drawn = 0;
        for (int y = piece.y; y < piece.y + piece.h; ++y) {
            for (int x = piece.x; x < piece.x + piece.w; ++x) {
                uint8_t c = p.at(x, y);
                // Colour 0 is allowed in every piece and does not count as drawn.
                if (c == 0) continue;
                ++drawn;
                ASSERT_TRUE(c >= piece.low && c <= piece.high)
                    << "block " << piece.block << " piece at (" << piece.x << "," << piece.y
                    << ") has colour " << int{c} << " at (" << x << "," << y << ")";
            }
        }
        // A piece must draw more than a fiftieth of its area: the 90×25 piece needs over 45 drawn
        // pixels.
        EXPECT_GT(drawn, piece.w * piece.h / 50)
            << "block " << piece.block << " piece at (" << piece.x << "," << piece.y << ") is nearly empty";
    }
}

// Small pictures: the colours their palette ranges allow.
TEST_F(DataSetTest, SmallPicturesStayInTheirColours) {
    struct Case {
        int block;
        // Captureless lambdas convert to plain function pointers, so one table can hold a
        // different rule per block.
        bool (*allowed)(uint8_t);
    };
    const Case cases[] = {
        {18, [](uint8_t c) { return c <= 31; }},
        {19, [](uint8_t c) { return c <= 31; }},
        {20, [](uint8_t c) { return c <= 31; }},
        {21, [](uint8_t c) { return c == 0 || (c >= 96 && c <= 127) || c == 255; }},
        {7, [](uint8_t c) { return c == 0 || (c >= 16 && c <= 20); }},
    };
    for (const Case& test : cases) {
        Picture p = picture(test.block);
        int drawn = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                ASSERT_TRUE(test.allowed(p.at(x, y)))
                    << "block " << test.block << " colour " << int{p.at(x, y)};
                drawn += p.at(x, y) != 0;
            }
        }
        // More than an eighth of the picture must be non-zero: for 141×140 that is over 2467
        // pixels.
        EXPECT_GT(drawn, p.width * p.height / 8) << "block " << test.block;
    }
}

// The cast's characters are sealed by their outline: no pixel of a body, highlight or accent colour shares
// an edge with the background, as it does where an outline is dithered into a comb of teeth.
TEST_F(DataSetTest, CastOutlinesSealTheCharacters) {
    struct Case {
        int block;
        bool (*shown)(uint8_t);       // body, highlight and accent colours
        bool (*background)(uint8_t);  // what lies around the character
    };
    const Case cases[] = {
        {18, [](uint8_t c) { return (c >= 1 && c <= 22) || c >= 27; }, [](uint8_t c) { return c == 0; }},
        {19, [](uint8_t c) { return (c >= 1 && c <= 22) || c >= 27; }, [](uint8_t c) { return c == 0; }},
        {20, [](uint8_t c) { return (c >= 1 && c <= 22) || c >= 27; }, [](uint8_t c) { return c == 0; }},
        {21, [](uint8_t c) { return (c >= 96 && c <= 114) || (c >= 119 && c <= 123); },
         [](uint8_t c) { return c == 0 || (c >= 124 && c <= 127); }},
    };
    for (const Case& test : cases) {
        Picture p = picture(test.block);
        int open = 0, shown = 0;
        // The one-pixel frame is skipped so all four neighbours stay inside the picture; pixels on
        // the frame are not checked.
        for (int y = 1; y + 1 < p.height; ++y) {
            for (int x = 1; x + 1 < p.width; ++x) {
                if (!test.shown(p.at(x, y))) continue;
                ++shown;
                // A shown pixel counts once, however many of its neighbours are background.
                open += test.background(p.at(x - 1, y)) || test.background(p.at(x + 1, y)) ||
                        test.background(p.at(x, y - 1)) || test.background(p.at(x, y + 1));
            }
        }
        EXPECT_GT(shown, p.width * p.height / 8) << "block " << test.block;
        EXPECT_EQ(open, 0) << "block " << test.block << ": pixels of the character touch the background";
    }
}

// Zorbi's portrait: the sparkles stay off the character, and the disc of light behind it is solid and
// fades out towards its rim instead of being a grid of dots.
TEST_F(DataSetTest, PortraitSparklesStayOffZorbiAndItsDiscOfLightIsSoft) {
    Picture p = picture(21);
    // This spans all of 96 to 123, wider than the shown colours of block 21 in the test above.
    auto character = [](uint8_t c) { return c >= 96 && c <= 123; };
    int sparkles = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Colour 255 marks a sparkle. Its 3×3 neighbourhood, clipped at the picture's edges,
            // must hold no character colour.
            if (p.at(x, y) != 255) continue;
            ++sparkles;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                    ASSERT_FALSE(character(p.at(nx, ny))) << "sparkle at (" << x << "," << y << ") on zorbi";
                }
            }
        }
    }
    EXPECT_GT(sparkles, 14 * 5);
    // Mean glow (0 for black, 1 to 4 for the glow ramp) in rings about the disc's centre, where no
    // character or sparkle is.
    constexpr int kCentreX = 84, kCentreY = 96;
    // Rings run from inner radius (inclusive) to outer radius (exclusive) about (84, 96). Each
    // ring's mean must be below the last, and the first is compared with 5.0, which is above the
    // top glow value of 4.
    const int rings[][2] = {{30, 45}, {45, 60}, {60, 72}, {72, 84}};
    double previous = 5.0;
    for (const auto& ring : rings) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // Distances are taken from pixel centres, hence the +0.5.
                double d = std::hypot(x + 0.5 - kCentreX, y + 0.5 - kCentreY);
                uint8_t c = p.at(x, y);
                if (d < ring[0] || d >= ring[1] || character(c) || c == 255) continue;
                // Within radius 60, the first two rings, a black pixel counts as a hole.
                if (d < 60) {
                    ASSERT_NE(c, 0) << "a hole in the disc of light at (" << x << "," << y << ")";
                }
                // After character colours and sparkles are excluded, only 0 and the glow ramp 124
                // to 127 remain, and c − 123 maps the ramp to 1 to 4.
                sum += c == 0 ? 0 : c - 123;
                ++count;
            }
        }
        // Each ring must have more than 50 samples, so its mean is not taken from a few pixels.
        ASSERT_GT(count, 50) << "ring " << ring[0];
        double mean = sum / count;
        EXPECT_LT(mean, previous) << "the light does not fade between radius " << ring[0] << " and "
                                  << ring[1];
        previous = mean;
    }
    // Once the loop ends, `previous` holds the outermost ring's mean, which must fall below half a
    // glow level.
    EXPECT_LT(previous, 0.5) << "the disc has no soft rim";
}

// The speech bubbles of block 15: each reaches the edge of its piece nearest its speaker with a tail at
// least 7 pixels long that narrows to a point there, and its letters keep clear of the bubble's edge.
TEST_F(DataSetTest, BubblesPointAtTheirSpeakersAndPadTheirLetters) {
    struct Case {
        int x, y, w, h;
        bool speakerRight;  // where the storyboard shows the speaker's picture next to this piece
    };
    // These are the seven block-15 pieces with colour range 48 to 255 in kStoryboardPieces.
    const Case cases[] = {{15, 35, 70, 25, true},  {10, 60, 115, 24, false}, {10, 85, 65, 60, true},
                          {80, 85, 65, 55, false}, {5, 148, 65, 32, true},   {150, 85, 60, 55, false},
                          {215, 80, 85, 60, true}};
    Picture p = picture(15);
    for (const Case& b : cases) {
        // Drawn pixels in each column of the piece, counted from the speaker's side.
        std::vector<int> column(static_cast<size_t>(b.w), 0);
        // Index i counts from the speaker's side: with speakerRight, i = 0 is the piece's
        // rightmost column, x + w − 1.
        for (int i = 0; i < b.w; ++i) {
            int x = b.speakerRight ? b.x + b.w - 1 - i : b.x + i;
            for (int y = b.y; y < b.y + b.h; ++y) column[static_cast<size_t>(i)] += p.at(x, y) != 0;
        }
        // `body` is the tallest column, the bubble at its widest.
        int body = *std::max_element(column.begin(), column.end());
        size_t near = 0;
        while (near < column.size() && column[near] == 0) ++near;
        // An ASSERT here also stops the test before column[near] is read when every column is
        // empty and near equals the size.
        ASSERT_LE(near, 1u) << "bubble at (" << b.x << "," << b.y << ") keeps off its speaker's side";
        // The column that reaches the speaker's side may hold at most 4 pixels: the tail ends in a
        // tip, not a blunt edge.
        EXPECT_LE(column[near], 4) << "bubble at (" << b.x << "," << b.y << "): no pointed tail";
        size_t tail = near;
        while (tail < column.size() && column[tail] < body / 2) ++tail;
        EXPECT_GE(tail - near, 7u) << "bubble at (" << b.x << "," << b.y << "): tail too short";
        // Letters (72 to 87) keep 3 pixels from the outside of the bubble.
        int letters = 0;
        for (int y = b.y; y < b.y + b.h; ++y) {
            for (int x = b.x; x < b.x + b.w; ++x) {
                uint8_t c = p.at(x, y);
                if (c < 72 || c > 87) continue;
                ++letters;
                // Every pixel within 3 in both x and y of a letter pixel must be inside the piece
                // and non-zero.
                for (int dy = -3; dy <= 3; ++dy) {
                    for (int dx = -3; dx <= 3; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        // The bounds are tested first, so p.at is reached only for points inside
                        // the piece.
                        bool outside =
                            nx < b.x || ny < b.y || nx >= b.x + b.w || ny >= b.y + b.h || p.at(nx, ny) == 0;
                        ASSERT_FALSE(outside) << "bubble at (" << b.x << "," << b.y << "): a letter at (" << x
                                              << "," << y << ") near its edge";
                    }
                }
            }
        }
        // More than 40 letter pixels are required, so a bubble with no text fails.
        EXPECT_GT(letters, 40) << "bubble at (" << b.x << "," << b.y << ")";
    }
}

// Brightness of a palette entry (sum of the three 6-bit components).
int brightness(const uint8_t* palette, int index) {
    // The sum of three 6-bit components, 0 to 189.
    return palette[3 * index] + palette[3 * index + 1] + palette[3 * index + 2];
}

// A ramp from black rising in brightness with small steps in every channel.
void expectSmoothRamp(const uint8_t* palette, int first, int last, const char* what) {
    // Each entry is checked against its neighbour, against the entry ten back, and channel by
    // channel.
    for (int i = first + 1; i <= last; ++i) {
        // Rounding to 6 bits may cost a unit where channels cross; ten entries down is always darker.
        EXPECT_GE(brightness(palette, i), brightness(palette, i - 1) - 1) << what << " entry " << i;
        // The ten-back check starts only once i is ten entries past `first`.
        if (i - 10 >= first) {
            EXPECT_GT(brightness(palette, i), brightness(palette, i - 10)) << what << " entry " << i;
        }
        for (int k = 0; k < 3; ++k) {
            // No channel may move more than 3 levels between neighbouring entries.
            EXPECT_LE(std::abs(palette[3 * i + k] - palette[3 * (i - 1) + k]), 3) << what << " entry " << i;
        }
    }
    // The ramp as a whole must gain more than 60 in brightness.
    EXPECT_GT(brightness(palette, last), brightness(palette, first) + 60) << what << " spans too little";
}

// The ramp covers colours 0 to 137, the same range the pixels may use.
TEST_F(DataSetTest, KaleidoscopePictureIsOneRampFromBlackWithPixelsUpTo137) {
    Picture p = picture(8);
    EXPECT_EQ(brightness(p.palette, 0), 0);
    expectSmoothRamp(p.palette, 0, 137, "block 8");
    // The effect adds 10 to every component of colours 1 to 255.
    for (int i = 0; i < 768; ++i) EXPECT_LE(p.palette[i], 53) << "palette byte " << i;
    // `levels` marks which of colours 0 to 137 appear. `middle` counts pixels above 60 in the
    // 125×125 square from 66 to 190.
    int middle = 0, levels[138] = {};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            uint8_t c = p.at(x, y);
            // Colour 0 never appears, and the upper bound keeps levels[c] inside its 138 entries.
            ASSERT_GE(c, 1);
            ASSERT_LE(c, 137);
            levels[c] = 1;
            if (x >= 66 && x <= 190 && y >= 66 && y <= 190 && c > 60) ++middle;
        }
    }
    // More than 100 of the 138 levels must appear somewhere.
    EXPECT_GT(std::count(std::begin(levels), std::end(levels), 1), 100)
        << "the picture uses few of the ramp's levels";
    // More than a tenth of the square, 1562 pixels, must be bright.
    EXPECT_GT(middle, 125 * 125 / 10) << "little bright detail in the sampled middle";
}

// Colours 0 to 64 are the landscape's shades. The figures are rectangles whose one-pixel frame is
// colour 0 and whose drawn pixels use colours 65 and up.
TEST_F(DataSetTest, LandscapeShadesAreOneRampAndTheFiguresAreCutOuts) {
    Picture p = picture(10);
    expectSmoothRamp(p.palette, 0, 64, "block 10 shades");
    struct Figure {
        int x, y, w, h;
    };
    for (Figure f : {Figure{79, 21, 113, 158}, Figure{193, 3, 120, 196}}) {
        int drawn = 0;
        for (int y = f.y; y < f.y + f.h; ++y) {
            for (int x = f.x; x < f.x + f.w; ++x) {
                uint8_t c = p.at(x, y);
                bool border = x == f.x || y == f.y || x == f.x + f.w - 1 || y == f.y + f.h - 1;
                if (border) {
                    EXPECT_EQ(c, 0) << "figure at (" << f.x << "," << f.y << ") touches its edge at (" << x
                                    << "," << y << ")";
                }
                if (c != 0) {
                    ++drawn;
                    ASSERT_GE(c, 65) << "figure at (" << f.x << "," << f.y << ") uses a landscape shade";
                }
            }
        }
        // A figure must fill more than a quarter of its rectangle, and less than nine tenths so it
        // is not a filled box.
        EXPECT_GT(drawn, f.w * f.h / 4) << "figure at (" << f.x << "," << f.y << ")";
        EXPECT_LT(drawn, f.w * f.h * 9 / 10) << "figure at (" << f.x << "," << f.y << ") is no cut-out";
    }
}

// Mean colour difference between neighbouring columns (or rows) of a picture, in 6-bit units summed over
// the channels, for one pair of lines.
double lineDifference(const Picture& p, int a, int b, bool columns) {
    // 256 pixels are read along each line, so with columns set this needs 256-high pictures, which
    // blocks 1, 2 and 6 are. Each pixel adds the summed channel differences of its two palette
    // entries.
    double sum = 0;
    for (int i = 0; i < 256; ++i) {
        uint8_t ca = columns ? p.at(a, i) : p.at(i, a);
        uint8_t cb = columns ? p.at(b, i) : p.at(i, b);
        for (int k = 0; k < 3; ++k) sum += std::abs(p.palette[3 * ca + k] - p.palette[3 * cb + k]);
    }
    return sum / 256.0;
}

TEST_F(DataSetTest, WarpTexturesTileSeamlessly) {
    for (int block : {1, 2, 6}) {
        Picture p = picture(block);
        for (bool columns : {true, false}) {
            std::vector<double> inner;
            for (int i = 0; i < 255; ++i) inner.push_back(lineDifference(p, i, i + 1, columns));
            std::sort(inner.begin(), inner.end());
            double typical = inner[inner.size() * 9 / 10];
            double seam = lineDifference(p, 255, 0, columns);
            EXPECT_LT(seam, typical * 1.3) << "block " << block << (columns ? " columns" : " rows")
                                           << " seam " << seam << " vs " << typical;
        }
    }
}

// With a stride of 255, s + 1 is the next byte and s + 256 lies one row down and one byte on. Rows
// 0 to 3 are left out.
TEST_F(DataSetTest, BumpHeightsAreSmoothInTheOrderTheBallReadsThem) {
    // The effect reads the block from its first byte, rows 255 bytes apart, right and lower neighbours.
    const uint8_t* h = dataFile().data() + dataBlockOffset(5);
    int steep = 0, total = 0, flat = 0;
    for (int y = 4; y < 255; ++y) {
        for (int x = 0; x < 255; ++x) {
            size_t s = static_cast<size_t>(y) * 255 + x;
            int a = std::abs(h[s] - h[s + 1]), b = std::abs(h[s] - h[s + 256]);
            total += 2;
            // Steps over 24 must stay under 1% of pairs, and equal pairs under 90%.
            steep += (a > 24) + (b > 24);
            flat += (a == 0) + (b == 0);
        }
    }
    EXPECT_LT(steep, total / 100) << "slopes too steep to light well";
    EXPECT_LT(flat, total * 9 / 10) << "nearly flat: nothing to light";
}

// Block 27 is read as little-endian signed 32-bit entries; the top byte is widened before the
// shift so it never shifts into an int's sign bit. Only the first 256 entries are checked: in 0 to
// 255, never falling, starting at 8 or less and ending at 247 or more.
TEST_F(DataSetTest, SphereShapeEntriesStayInRangeAndRiseAcrossTheBall) {
    const uint8_t* block = dataFile().data() + dataBlockOffset(27);
    std::vector<int32_t> shape(65792);
    for (size_t i = 0; i < shape.size(); ++i) {
        shape[i] = static_cast<int32_t>(block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 |
                                        static_cast<uint32_t>(block[4 * i + 3]) << 24);
    }
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_GE(shape[i], 0) << i;
        ASSERT_LE(shape[i], 255) << i;
        if (i > 0) {
            EXPECT_GE(shape[i], shape[i - 1]) << i;
        }
    }
    EXPECT_LE(shape[0], 8);
    EXPECT_GE(shape[255], 247);
    // Compressed toward the rim: the profile changes faster at the edges than in the middle.
    EXPECT_GT(shape[16] - shape[0], shape[136] - shape[120]);
}

// Share of neighbouring map values that jump by more than a few texels (modulo 256, since a wrap of the
// texture is no jump).
double jumpShare(const std::vector<uint8_t>& map, int width, int rows) {
    // Each pixel is compared with its right and lower neighbours over the first `rows` rows; the
    // last column's lower pair is skipped because x stops at width − 2.
    int jumps = 0, pairs = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x + 1 < width; ++x) {
            for (int n : {1, width}) {
                // On the last counted row there is no lower neighbour.
                if (n == width && y + 1 >= rows) continue;
                int d = (map[static_cast<size_t>(y) * width + x + n] -
                         map[static_cast<size_t>(y) * width + x] + 256) &
                        0xFF;
                // Differences wrap the short way round: 250 to 4 gives 10 and is no jump, since
                // only differences over 12 count.
                d = std::min(d, 256 - d);
                ++pairs;
                jumps += d > 12;
            }
        }
    }
    return static_cast<double>(jumps) / pairs;
}

// Each block holds a u map and then a v map of width·height bytes each. Only the first `rows` rows
// are checked, 184 of 200 for the 320×200 maps. Each u map must also differ from every earlier
// one; the v maps are not compared with each other.
TEST_F(DataSetTest, WarpMapsAreSmoothAndDiffer) {
    struct Maps {
        int block, width, height, rows;
    };
    std::vector<std::vector<uint8_t>> seen;
    for (Maps m : {Maps{22, 320, 200, 184}, Maps{23, 320, 200, 184}, Maps{24, 320, 200, 184},
                   Maps{25, 256, 256, 256}, Maps{26, 320, 200, 184}}) {
        const uint8_t* start = dataFile().data() + dataBlockOffset(m.block);
        size_t mapBytes = static_cast<size_t>(m.width) * m.height;
        std::vector<uint8_t> u(start, start + mapBytes), v(start + mapBytes, start + 2 * mapBytes);
        EXPECT_LT(jumpShare(u, m.width, m.rows), 0.03) << "u map of block " << m.block;
        EXPECT_LT(jumpShare(v, m.width, m.rows), 0.03) << "v map of block " << m.block;
        for (const auto& other : seen)
            EXPECT_NE(other, u) << "u map of block " << m.block << " repeats another";
        seen.push_back(u);
    }
}

TEST(FontFile, LoadsAndFitsTheCaptions) {
    std::string path = std::string(KORVEX_TEST_DATA_DIR) + "/elv.fnt";
    static Glyph table[256];
    static uint8_t pixels[kGlyphPixelBytes];
    static uint8_t palette[768];
    // loadFont must return 0 for the path to the font built with the data.
    ASSERT_EQ(loadFont(path.c_str(), table, pixels, palette), 0);
    uint32_t used = 0;
    // The uint32_t widening keeps width·height in 32 bits before summing.
    for (int code = 0; code < 256; ++code) used += uint32_t{table[code].width} * table[code].height;
    EXPECT_LE(used, kGlyphPixelBytes);
    // The file must be exactly 772 + 512 bytes plus the glyph pixels, so no byte lies past what
    // the loader reads.
    EXPECT_EQ(readFile(path).size(), 772 + 512 + used) << "file holds more than the loader reads";
    // Every character the captions write has a glyph.
    std::string needed = "abcdefghijklmnopqrstuvwxyz0123456789.,!?'-:\xF9\xFC";
    for (unsigned char c : needed) {
        EXPECT_GT(table[c].width, 0) << "no glyph for " << int{c};
        EXPECT_GT(table[c].height, 0) << "no glyph for " << int{c};
    }
    for (int code = 0; code < 256; ++code) {
        const Glyph& g = table[code];
        for (uint32_t i = 0; i < uint32_t{g.width} * g.height; ++i) {
            // Glyphs must avoid colours 16 to 20, the only colours besides 0 that block 7 uses.
            uint8_t c = pixels[g.offset + i];
            ASSERT_FALSE(c >= 16 && c <= 20) << "glyph " << code << " uses the picture's colour " << int{c};
        }
        // The lowest credit line starts on row 152.
        EXPECT_LE(152 + g.height, 200) << "glyph " << code;
    }
    // "greetings" starts at column 95 and must end well before "to" at column 200.
    int pen = 95;
    // Each glyph advances the pen by its width plus one pixel.
    for (unsigned char c : std::string("greetings")) pen += table[c].width + 1;
    EXPECT_LE(pen, 190);
    for (int i = 0; i < 768; ++i) EXPECT_LE(palette[i], 63);
}

// Runs the generator with arguments; returns its exit status.
int runTool(const std::string& arguments) {
    // The tool path is quoted and all output discarded through /dev/null, so a POSIX shell is
    // expected.
    std::string command = std::string("\"") + KORVEX_DATA_TOOL + "\" " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // A run that did not exit normally, such as one killed by a signal, gives −1, which matches no
    // expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two runs into separate folders named with the process id must write files identical to each
// other and to the build's own data folder.
TEST(Generator, TwoRunsWriteTheSameFilesAsTheBuild) {
    std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("korvex_data_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    for (const char* run : {"a", "b"}) ASSERT_EQ(runTool("\"" + (base / run).string() + "\""), 0);
    for (const char* name : {"korvex.dat", "elv.fnt"}) {
        std::vector<uint8_t> a = readFile(base / "a" / name), b = readFile(base / "b" / name);
        std::vector<uint8_t> built = readFile(std::filesystem::path(KORVEX_TEST_DATA_DIR) / name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between two runs";
        EXPECT_TRUE(a == built) << name << " differs from the build's";
    }
    EXPECT_EQ(readFile(base / "a" / "korvex.dat").size(), kDataFileBytes);
    std::filesystem::remove_all(base);
}

// Names: contact_sheet, font, ball_tables, block01 to block21, then warp22 to warp26, since blocks
// over 21 keep their own number.
TEST(Generator, ExportWritesEveryPictureAndTheContactSheet) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korvex_export_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(runTool("--export \"" + dir.string() + "\""), 0);
    std::vector<std::string> names = {"contact_sheet", "font", "ball_tables"};
    for (int block = 1; block <= 26; ++block) {
        char name[16];
        std::snprintf(name, sizeof name, block <= 21 ? "block%02d" : "warp%02d", block);
        names.push_back(name);
    }
    for (const std::string& name : names) {
        std::vector<uint8_t> png = readFile(dir / (name + ".png"));
        ASSERT_GT(png.size(), 8u) << name;
        // Bytes 1 to 3 of a PNG signature spell PNG; byte 0 is not checked.
        EXPECT_EQ(png[1], 'P') << name;
        EXPECT_EQ(png[2], 'N') << name;
        EXPECT_EQ(png[3], 'G') << name;
    }
    // No file may be left with a .part extension once the export ends.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
    std::filesystem::remove_all(dir);
}

TEST(Generator, BadArgumentsExitWithStatusTwo) {
    // Every list here must exit with status 2, including none at all and an empty quoted argument,
    // which the shell passes as one empty string.
    for (const char* arguments : {"", "--bogus", "-x", "--export", "one two", "--export a b", "\"\""}) {
        EXPECT_EQ(runTool(arguments), 2) << "arguments: " << arguments;
    }
}

}  // namespace
