// The installed tree: program, data set and manual page in their places, and the installed program reading
// the installed data set (found from its own place, so the tree can move).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "test_files.h"

namespace {

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Install, ProgramDataAndManualPageInTheUsualPlaces) {
    auto dir = testfiles::freshDirectory();
    ASSERT_EQ(run("'" CMAKE_COMMAND "' --install '" KORVEX_BINARY_DIR "' --prefix '" +
                  (dir / "first").string() + "' >/dev/null"),
              0);
    // Moved after installing: the program finds its data beside itself, not where it was installed.
    std::filesystem::rename(dir / "first", dir / "moved");
    auto prefix = dir / "moved";
    EXPECT_TRUE(std::filesystem::exists(prefix / "bin/korvex"));
    for (const char* file : {"korvex.dat", "elv.fnt", "korvex4.xm"})
        EXPECT_TRUE(std::filesystem::exists(prefix / "share/korvex" / file)) << file;
    std::string man = readAll(prefix / "share/man/man6/korvex.6");
    EXPECT_EQ(man.rfind(".TH KORVEX 6", 0), 0u);
    EXPECT_NE(man.find("\\-\\-render"), std::string::npos);

    // The installed song replaced by a short one (42 orders of 4 rows, 0.16 s each): the end picture, which
    // holds until the song moves back, lets go within a fraction of a second only with that song.
    testfiles::writeModule(prefix / "share/korvex/korvex4.xm", 42, 4, 2, 125);
    auto work = dir / "elsewhere";
    std::filesystem::create_directories(work);
    ASSERT_EQ(run("cd '" + work.string() + "' && '" + (prefix / "bin/korvex").string() +
                  "' --headless --start 41 --trace trace.jsonl >/dev/null 2>&1"),
              0);
    std::ifstream trace(work / "trace.jsonl");
    long enter = -1, leave = -1;
    for (std::string line; std::getline(trace, line);) {
        if (line.find("endPictureEffect") == std::string::npos) continue;
        long frame = std::stol(line.substr(line.find(':') + 1));
        (line.find("\"enter\"") != std::string::npos ? enter : leave) = frame;
    }
    ASSERT_GE(enter, 0);
    ASSERT_GE(leave, enter);
    EXPECT_LT(leave - enter, 35) << "the installed program did not play the installed song";
}

// The desktop program: entry, AppStream metadata and the icon at each size, valid to the desktop's own
// checkers (offline).
TEST(Install, DesktopEntryMetadataAndIconsValidate) {
    auto prefix = testfiles::freshDirectory() / "prefix";
    ASSERT_EQ(run("'" CMAKE_COMMAND "' --install '" KORVEX_BINARY_DIR "' --prefix '" + prefix.string() +
                  "' >/dev/null"),
              0);
    auto desktop = prefix / "share/applications/org.korvex.korvex.desktop";
    auto metainfo = prefix / "share/metainfo/org.korvex.korvex.metainfo.xml";
    ASSERT_TRUE(std::filesystem::exists(desktop));
    ASSERT_TRUE(std::filesystem::exists(metainfo));
    EXPECT_EQ(run("desktop-file-validate '" + desktop.string() + "'"), 0);
    EXPECT_EQ(run("appstreamcli validate --no-net '" + metainfo.string() + "' >/dev/null"), 0)
        << "appstreamcli validate --no-net " << metainfo;
    // The entry's icon name is the icon's file name at every size, each a square PNG of that size.
    EXPECT_NE(readAll(desktop).find("\nIcon=korvex\n"), std::string::npos);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        std::string edge = std::to_string(size);
        auto icon = prefix / "share/icons/hicolor" / (edge + "x" + edge) / "apps/korvex.png";
        std::string png = readAll(icon);
        ASSERT_GE(png.size(), 24u) << icon;
        EXPECT_EQ(png.substr(1, 3), "PNG") << icon;
        auto be32 = [&](size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(be32(16), uint32_t(size)) << icon;  // IHDR width
        EXPECT_EQ(be32(20), uint32_t(size)) << icon;  // IHDR height
    }
    // The metadata's release is this version.
    EXPECT_NE(readAll(metainfo).find("version=\"" KORVEX_VERSION "\""), std::string::npos);
}

}  // namespace
