// Files of known content for the caption tests.
#include "caption_files.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "core/data_layout.h"
#include "test_files.h"
#include "xm_writer.h"

namespace captions {

TestGlyph solidGlyph(int width, int height, uint8_t colour) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width * height), colour)};
}

// Lays out the palette, four zero bytes, then for each of the 256 glyphs a width byte, a height
// byte and its pixels; a glyph left at zero size adds just its two size bytes.
std::vector<uint8_t> fontBytes(const TestFont& font, size_t cutAt) {
    std::vector<uint8_t> bytes = font.palette;
    bytes.insert(bytes.end(), 4, 0);
    for (const TestGlyph& glyph : font.glyphs) {
        bytes.push_back(static_cast<uint8_t>(glyph.width));
        bytes.push_back(static_cast<uint8_t>(glyph.height));
        bytes.insert(bytes.end(), glyph.pixels.begin(), glyph.pixels.end());
    }
    // A `cutAt` of 0, or one at or past the end, keeps every byte; for example, 768 + 4 + 9 ends
    // the file right after three 1x1 glyphs.
    if (cutAt > 0 && cutAt < bytes.size()) bytes.resize(cutAt);
    return bytes;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeCaptionSong(const std::filesystem::path& path) {
    namespace xm = korvex::xm;
    xm::XmModule module;
    module.name = "captions";
    module.channels = 2;
    module.speed = 3;
    module.bpm = 125;
    for (int i = 0; i < 42; ++i) {
        // Orders 0-3, 10-11 and 33-34 get 64 rows and the rest 4; order i plays pattern i, with
        // one note on row 0.
        bool long_ = i <= 3 || i == 10 || i == 11 || i == 33 || i == 34;
        xm::Pattern pattern(long_ ? 64 : 4, 2);
        pattern.at(0, 0).note = xm::kMiddleC;
        pattern.at(0, 0).instrument = 1;
        module.patterns.push_back(pattern);
        module.orders.push_back(static_cast<uint8_t>(i));
    }
    xm::Sample sample;
    sample.name = "sine";
    // 2000 samples of a sine of amplitude 6000, advancing 0.2 radians a sample.
    for (int i = 0; i < 2000; ++i) sample.pcm.push_back(static_cast<int16_t>(6000 * std::sin(i * 0.2)));
    xm::Instrument instrument;
    instrument.name = "tone";
    instrument.samples.push_back(sample);
    module.instruments.push_back(instrument);
    xm::writeXmFile(path, module);
}

void writeCaptionShowFiles(const std::filesystem::path& dir) {
    writeCaptionSong(dir / "korvex4.xm");
    std::vector<uint8_t> data(kDataFileBytes);
    for (size_t i = 0; i < data.size(); ++i) data[i] = testfiles::dataFileByte(i);
    uint8_t* block7 = data.data() + dataBlockOffset(7);
    // Palette entries 16 to 20 become (0, 0, 40), with no red, so the picture never counts as red
    // in a screenshot.
    for (int c = 16; c <= 20; ++c) {
        block7[kImagePaletteOffset + 3 * c] = 0;
        block7[kImagePaletteOffset + 3 * c + 1] = 0;
        block7[kImagePaletteOffset + 3 * c + 2] = 40;
    }
    // Fills the 256x256 pixel area with colour 16, one flat colour.
    std::memset(block7 + kImagePixelsOffset, 16, 65536);
    writeBytes(dir / "korvex.dat", data);

    TestFont font;
    // Only the red component of colour 200 is set, so its text blocks pass RgbPicture::red.
    font.palette[3 * 200] = 63;
    for (int c = 'a'; c <= 'z'; ++c) font.glyphs[c] = solidGlyph(6, 10, 200);
    font.glyphs[0xF9] = solidGlyph(6, 10, 200);
    writeBytes(dir / "elv.fnt", fontBytes(font));
}

bool RgbPicture::red(int x, int y) const {
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    // The sums are done in int, so a green or blue near 255 cannot wrap; x and y are not checked
    // against the picture size.
    return p[0] > p[1] + 60 && p[0] > p[2] + 60;
}

RgbPicture readPicture(const std::filesystem::path& path) {
    RgbPicture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // PNG_FORMAT_RGB has libpng convert any stored format to 3 bytes a pixel; the row stride of 0
    // then means packed rows.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}

}  // namespace captions
