// The poem, the credits and the greetings in a whole headless run of the program, with a song whose
// caption orders run 64 rows, a picture of one blue colour and a font of red blocks: the trace tells
// when each effect ends and flashes, the screenshots where text stands.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "caption_files.h"
#include "test_files.h"

namespace {

// One line of the trace, with the numbers every event carries.
struct Event {
    std::string text;
    long frame = -1, order = -1, row = -1;
};

long field(const std::string& line, const std::string& name) {
    size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + name.size() + 3));
}

// Rows [first, last) of the picture that hold red (text) pixels, as runs; and the columns of one row band.
struct Band {
    int top, bottom;  // rows top..bottom-1
};

class CaptionRun : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = new std::filesystem::path(testfiles::freshDirectory());
        captions::writeCaptionShowFiles(*dir);
        std::string shots;
        for (const char* place :
             {"0:20", "0:40", "3:62", "10:40", "11:58", "33:7", "33:10", "34:2", "34:63"}) {
            std::string name = place;
            name[name.find(':')] = '_';
            shots += std::string(" --screenshot ") + place + ":" + name + ".png";
        }
        std::string command =
            "cd '" + dir->string() +
            "' && '" KORVEX_PROGRAM
            "' --headless --data . --screenshot-size native --trace trace.jsonl --key-at 35:2" +
            shots + " >out.txt 2>err.txt";
        status = std::system(command.c_str());
        std::ifstream in(*dir / "trace.jsonl");
        events = new std::vector<Event>;
        for (std::string line; std::getline(in, line);) {
            events->push_back({line, field(line, "frame"), field(line, "order"), field(line, "row")});
        }
    }
    static void TearDownTestSuite() {
        delete events;
        delete dir;
    }

    // The events whose text contains `needle`.
    static std::vector<Event> matching(const std::string& needle) {
        std::vector<Event> found;
        for (const Event& e : *events) {
            if (e.text.find(needle) != std::string::npos) found.push_back(e);
        }
        return found;
    }
    static captions::RgbPicture shot(const char* name) { return captions::readPicture(*dir / name); }

    // The runs of rows holding red pixels.
    static std::vector<std::pair<int, int>> redRows(const captions::RgbPicture& p) {
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < p.height; ++y) {
            bool red = false;
            for (int x = 0; x < p.width && !red; ++x) red = p.red(x, y);
            if (!red) continue;
            if (!runs.empty() && runs.back().second == y) {
                runs.back().second = y + 1;
            } else {
                runs.push_back({y, y + 1});
            }
        }
        return runs;
    }
    // The runs of columns holding red pixels on row y.
    static std::vector<std::pair<int, int>> redColumns(const captions::RgbPicture& p, int y) {
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < p.width; ++x) {
            if (!p.red(x, y)) continue;
            if (!runs.empty() && runs.back().second == x) {
                runs.back().second = x + 1;
            } else {
                runs.push_back({x, x + 1});
            }
        }
        return runs;
    }

    static std::filesystem::path* dir;
    static std::vector<Event>* events;
    static int status;
};

std::filesystem::path* CaptionRun::dir = nullptr;
std::vector<Event>* CaptionRun::events = nullptr;
int CaptionRun::status = -1;

using Runs = std::vector<std::pair<int, int>>;

TEST_F(CaptionRun, PoemShowsItsLinesAndReturnsAtThreeSixtyInAFlashOnABlankScreen) {
    ASSERT_EQ(status, 0);
    auto enter = matching("\"enter\",\"routine\":\"poemEffect\"");
    auto leave = matching("\"leave\",\"routine\":\"poemEffect\"");
    ASSERT_EQ(enter.size(), 1u);
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(enter[0].order, 0);
    EXPECT_EQ(leave[0].order, 3);
    EXPECT_GE(leave[0].row, 60);
    // The set-up flash, then exactly one more: on row 60 of order 3, in the pass before the return.
    std::vector<Event> flashes;
    for (const Event& e : matching("\"flash\"")) {
        if (e.frame >= enter[0].frame && e.frame <= leave[0].frame) flashes.push_back(e);
    }
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_NE(flashes[1].text.find("\"offset\":63,\"steps\":15"), std::string::npos);
    EXPECT_EQ(flashes[1].order, 3);
    EXPECT_EQ(flashes[1].row, 60);
    EXPECT_LE(leave[0].frame - flashes[1].frame, 1);

    EXPECT_EQ(redRows(shot("0_20.png")), Runs{}) << "no line before row 32";
    EXPECT_EQ(redRows(shot("0_40.png")), (Runs{{86, 96}}));
    // "noses are red": 11 letters measure 6 + 2 each, the 2 spaces (no glyph) 0 + 2: 92, start 114; drawn,
    // letters advance 7 and spaces 5, so the last letter ends at column 199.
    auto columns = redColumns(shot("0_40.png"), 90);
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_EQ(columns.front().first, 114);
    EXPECT_EQ(columns.back().second, 200);
    // After the return the screen is blank: one colour everywhere.
    auto blank = shot("3_62.png");
    ASSERT_EQ(blank.width, 320);
    for (size_t i = 3; i < blank.rgb.size(); ++i) ASSERT_EQ(blank.rgb[i], blank.rgb[i % 3]) << i / 3;
}

TEST_F(CaptionRun, CreditsShowTheirPagesWithBeatFlashes) {
    ASSERT_EQ(status, 0);
    auto leave = matching("\"leave\",\"routine\":\"creditsEffect\"");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0].order, 11);
    EXPECT_GE(leave[0].row, 60);
    // 10:40: the "code" heading (y 30) and three handles (y 90, 120, 150); "by" (y 60) comes at row 56.
    EXPECT_EQ(redRows(shot("10_40.png")), (Runs{{30, 40}, {90, 100}, {120, 130}, {150, 160}}));
    // 11:58: the one-word page "the" at y 120 alone: marker glyph and three letters, 4 x 8 = 32 wide.
    EXPECT_EQ(redRows(shot("11_58.png")), (Runs{{120, 130}}));
    EXPECT_EQ(redColumns(shot("11_58.png"), 125), (Runs{{144, 150}, {151, 157}, {158, 164}, {165, 171}}));
    // Soft flashes on rows 28, 32 and 36 of both orders, white ones on 10:60, 11:56 and 11:60.
    auto flashedOn = [&](long order, long row, const char* kind) {
        for (const Event& e : matching(kind)) {
            if (e.order == order && e.row == row) return true;
        }
        return false;
    };
    const char* soft = "\"flash\",\"offset\":15,\"steps\":20";
    const char* white = "\"flash\",\"offset\":63,\"steps\":15";
    for (long order : {10, 11}) {
        for (long row : {28, 32, 36}) EXPECT_TRUE(flashedOn(order, row, soft)) << order << ":" << row;
        EXPECT_FALSE(flashedOn(order, 40, soft));
    }
    EXPECT_TRUE(flashedOn(10, 60, white));
    EXPECT_TRUE(flashedOn(11, 56, white));
    EXPECT_TRUE(flashedOn(11, 60, white));
    EXPECT_FALSE(flashedOn(11, 58, white));
}

TEST_F(CaptionRun, GreetingsWriteGreetingsAndToSideBySideThenOneNameAtATime) {
    ASSERT_EQ(status, 0);
    auto leave = matching("\"leave\",\"routine\":\"greetingsEffect\"");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0].order, 34);
    EXPECT_GE(leave[0].row, 60);
    // "greetings" from x 95: nine letters advancing 7 end at 95 + 62; "to" from x 200 at row 8.
    EXPECT_EQ(redRows(shot("33_7.png")), (Runs{{70, 80}}));
    auto alone = redColumns(shot("33_7.png"), 75);
    ASSERT_EQ(alone.size(), 9u);
    EXPECT_EQ(alone.front().first, 95);
    EXPECT_EQ(alone.back().second, 95 + 62);
    auto both = redColumns(shot("33_10.png"), 75);
    ASSERT_EQ(both.size(), 11u);
    EXPECT_EQ(both[9], (std::pair<int, int>{200, 206}));
    EXPECT_EQ(both[10], (std::pair<int, int>{207, 213}));
    // 34:2: the headings and "qirsa" centred on row 100: 5 x 8 = 40 wide, from 140.
    EXPECT_EQ(redRows(shot("34_2.png")), (Runs{{70, 80}, {100, 110}}));
    auto name = redColumns(shot("34_2.png"), 105);
    ASSERT_EQ(name.size(), 5u);
    EXPECT_EQ(name.front().first, 140);
    // After the return the last frame stays until the timeline moves on at order 35.
    EXPECT_EQ(redRows(shot("34_63.png")), (Runs{{70, 80}, {100, 110}}));
    // Only the set-up flashes.
    long enterFrame = matching("\"enter\",\"routine\":\"greetingsEffect\"")[0].frame;
    int flashes = 0;
    for (const Event& e : matching("\"flash\""))
        flashes += e.frame >= enterFrame && e.frame <= leave[0].frame;
    EXPECT_EQ(flashes, 1);
}

}  // namespace
