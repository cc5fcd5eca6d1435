// Pictures of the default data set looked at as a viewer sees them: the grid floor of the band picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/data_layout.h"
#include "data_file.h"

namespace {

TEST(BandPicture, GridFloorHasNoScatteredDots) {
    ASSERT_EQ(defaultDataFile().size(), kDataFileBytes);
    const uint8_t* pixels = defaultDataFile().data() + dataBlockOffset(11) + kImagePixelsOffset;
    auto at = [&](int x, int y) { return int{pixels[y * 320 + x]}; };
    // The floor's band (rows 133 to 174) beside the name in its middle: one ramp, 160 to 191.
    auto beside = [](int x) { return x < 100 || x >= 220; };
    // The ground between the lines at row y: the middle of five neighbouring rows' medians, since a row
    // may be a line across the floor.
    auto rowMedian = [&](int y) {
        std::vector<int> row;
        for (int x = 0; x < 320; ++x)
            if (beside(x)) row.push_back(at(x, y));
        std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
        return row[row.size() / 2];
    };
    int dots = 0, lit = 0, pixelsSeen = 0;
    for (int y = 134; y < 174; ++y) {
        std::vector<int> medians;
        for (int k = -2; k <= 2; ++k) medians.push_back(rowMedian(y + k));
        std::nth_element(medians.begin(), medians.begin() + 2, medians.end());
        int ground = medians[2];
        for (int x = 1; x < 319; ++x) {
            if (!beside(x)) continue;
            int c = at(x, y);
            ASSERT_TRUE(c >= 160 && c <= 191) << "floor colour " << c << " at " << x << "," << y;
            int high = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dy != 0) high = std::max(high, at(x + dx, y + dy));
                }
            }
            ++pixelsSeen;
            // A dot: a lit pixel with no lit neighbour, where a line should run on.
            dots += c >= ground + 4 && high < ground + 3;
            lit += c >= ground + 4;
        }
    }
    EXPECT_LT(dots, pixelsSeen / 500) << "the grid breaks up into dots";
    // The grid is still there: lines well above the ground between them.
    EXPECT_GT(lit, pixelsSeen / 40) << "no grid lines left";
}

}  // namespace
