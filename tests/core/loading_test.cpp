// The loading step: the messages in order with their pauses (or without them, for --quick-load), the blocks
// from their offsets, and a missing or short data file told in one line.
#include <gtest/gtest.h>

#include <string>

#include "core/data_layout.h"
#include "core/loading.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "test_files.h"

namespace {

std::string textRow(int y) {
    std::string line;
    for (int x = 0; x < host::kTextColumns; ++x) {
        line += static_cast<char>(host::display.text.cells[y * host::kTextColumns + x].ch);
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

class LoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testfiles::freshDirectory();
        host::setDataDirectories(dir_.string(), "");
        host::retraceInit(host::virtualClock());
        host::keyClear();
        setVideoMode(0x03);
    }
    void TearDown() override { host::setDataDirectories("", ""); }
    std::filesystem::path dir_;
};

TEST_F(LoadingTest, MessagesPausesAndBlocks) {
    // A longer file is read up to the layout's length.
    testfiles::writeDataFile(dir_ / "korvex.dat", kDataFileBytes + 100);
    struct Case {
        bool pauses;  // loadingPauses: the show's own run, or --quick-load
        uint32_t fewestTicks, mostTicks;
    } cases[] = {{true, 288, 290}, {false, 0, 1}};
    for (const Case& c : cases) {
        setVideoMode(0x03);
        loadingPauses = c.pauses;
        uint32_t start = biosTicks();
        loadDataFile();
        uint32_t ticks = biosTicks() - start;
        loadingPauses = true;
        EXPECT_GE(ticks, c.fewestTicks);
        EXPECT_LE(ticks, c.mostTicks);
        for (int i = 0; i < 13; ++i) EXPECT_EQ(textRow(i), std::string("\xFE ") + loadingMessages[i]) << i;
        EXPECT_EQ(textRow(13), "");

        for (int n = 1; n <= 28; ++n) {
            size_t offset = dataBlockOffset(n);
            size_t last = kDataBlockBytes[n - 1] - 1;
            EXPECT_EQ((*dataBlockBuffers[n - 1])[0], testfiles::dataFileByte(offset)) << n;
            EXPECT_EQ((*dataBlockBuffers[n - 1])[last], testfiles::dataFileByte(offset + last)) << n;
        }
        for (int i = 0; i < 64000; ++i) ASSERT_EQ(mainFrame[i], 0) << i;
        releaseBuffers();
        EXPECT_EQ(dataBlock1, nullptr);
        EXPECT_EQ(workImage, nullptr);
    }
}

TEST_F(LoadingTest, ShortFileIsToldInOneLineWithStatusOne) {
    testfiles::writeDataFile(dir_ / "korvex.dat", 1000);
    EXPECT_EXIT(loadDataFile(), ::testing::ExitedWithCode(1),
                "korvex.dat\" holds 1000 bytes; it must hold 2264170");
    // Without the pauses the file is checked all the same.
    loadingPauses = false;
    EXPECT_EXIT(loadDataFile(), ::testing::ExitedWithCode(1),
                "korvex.dat\" holds 1000 bytes; it must hold 2264170");
    loadingPauses = true;
}

TEST_F(LoadingTest, MissingFileIsToldInOneLineWithStatusOne) {
    EXPECT_EXIT(loadDataFile(), ::testing::ExitedWithCode(1),
                "cannot open the data file .*korvex.dat.*2264170 bytes");
}

}  // namespace
