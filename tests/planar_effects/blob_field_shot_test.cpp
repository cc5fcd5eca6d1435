// The whole program on the headless host with the default data set: the screenshot taken at order
// position 7, row 32, is the blob field's 256x480 page, each line in the colours of its own ramp.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

TEST(BlobFieldShot, PageAt7Row32HasLineYInRampYMod3) {
    auto dir = testfiles::freshDirectory();
    std::string command =
        "cd '" + dir.string() +
        "' && '" KORVEX_PROGRAM "' --headless --data '" KORVEX_TEST_DATA_DIR
        "' --screenshot-size native --screenshot 7:32:shot.png --key-at 7:40 >out.txt 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "shot.png").c_str())) << image.message;
    ASSERT_EQ(image.width, 256u);
    ASSERT_EQ(image.height, 480u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;

    // Ramp k has component k on the slow curve and the other two on one fast curve: those two are equal
    // and never below component k, also while a flash decays. Greys (black, white) fit every ramp.
    int coloured = 0;
    for (int y = 0; y < 480; ++y) {
        int k = y % 3;
        for (int x = 0; x < 256; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * 256 + x) * 3];
            int other1 = p[(k + 1) % 3];
            int other2 = p[(k + 2) % 3];
            ASSERT_EQ(other1, other2) << "line " << y << " x " << x;
            ASSERT_GE(other1, p[k]) << "line " << y << " x " << x;
            if (other1 != p[k]) ++coloured;
        }
    }
    EXPECT_GT(coloured, 256 * 480 / 2) << "mostly coloured, not a grey or blank frame";
}

}  // namespace
