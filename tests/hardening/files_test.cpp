// Files that are not what a run expects: outputs onto devices and pipes, inputs that are FIFOs, folders,
// devices or too large, outputs that fail to be written, closed standard descriptors, and empty names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "test_files.h"

namespace {

using testfiles::ProgramRun;

// Runs korvex in `dir` with `args` (shell words), ended after `seconds` if it hangs.
ProgramRun runProgram(const std::filesystem::path& dir, const std::string& args, int seconds = 120) {
    // The command is a shell string, so `args` may hold redirections, and the program's path is
    // pasted between single quotes; `timeout` ends a hung run after `seconds`, which then shows as
    // its own status 124 rather than the program's.
    return testfiles::runInDirectory(dir,
                                     "timeout " + std::to_string(seconds) + " '" KORVEX_PROGRAM "' " + args);
}

// Names the files a run should never leave in `dir`: any name containing ".part" or ".audio.wav",
// so "out.wav.part" counts as well as "out.wav".
std::vector<std::string> leftovers(const std::filesystem::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.find(".part") != std::string::npos || name.find(".audio.wav") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

// Each output is first made into a special node, a link to /dev/null or a FIFO; the run must write
// through it and leave the node itself in place.
TEST(SpecialOutputs, DevicesAndPipesAreWrittenStraightNeverReplaced) {
    struct Case {
        const char* name;    // the output's name in the test's folder
        const char* option;  // the option that writes it, before the name
        bool pipe;           // a FIFO read by cat into "copy"; else a link to /dev/null
        const char* magic;   // how the copy starts
        size_t magicBytes;
    } cases[] = {
        {"out.wav", "--wav ", false, "", 0},
        {"out.wav", "--wav ", true, "RIFF", 4},
        {"shot.png", "--screenshot 41:1:", false, "", 0},
        {"shot.png", "--screenshot 41:1:", true, "\x89PNG", 4},
        {"out.mp4", "--render ", false, "", 0},
        {"out.mkv", "--render ", true, "\x1A\x45\xDF\xA3", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + c.name + (c.pipe ? " (FIFO)" : " (link to /dev/null)"));
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        // TMPDIR=tmp points the run's temporary files into the test's own folder, so the emptiness
        // check after the run can see anything left behind there.
        std::filesystem::create_directories(dir / "tmp");
        auto target = dir / c.name;
        std::string command = "TMPDIR=tmp ";
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
            // cat is started in a background subshell before the program, so the FIFO has a reader
            // when the program opens it; its own timeout ends cat if nothing ever writes.
            command = "(timeout 120 cat " + std::string(c.name) + " > copy &) && " + command;
        } else {
            std::filesystem::create_symlink("/dev/null", target);
        }
        // Renders get a 64x48 frame to keep them short; the other outputs come from a headless
        // run.
        std::string render = std::string(c.option) == "--render " ? " --size 64x48" : " --headless";
        // The option and the name are joined as they stand, e.g. "--screenshot 41:1:" and
        // "shot.png" give "--screenshot 41:1:shot.png".
        ProgramRun run = testfiles::runInDirectory(
            dir, command + "timeout 120 '" KORVEX_PROGRAM "' --start 41" + render + " " + c.option + c.name);
        EXPECT_EQ(run.status, 0) << run.err;
        // The node is still what it was, nothing was left beside it or in the temporary folder.
        if (c.pipe) {
            EXPECT_TRUE(std::filesystem::is_fifo(target));
            ::sleep(1);  // cat's last write
            // The expected start is built with its explicit length, so exactly `magicBytes` bytes
            // are compared; a copy shorter than that yields fewer bytes and fails. The /dev/null
            // cases have length 0 and compare nothing.
            EXPECT_EQ(testfiles::readWholeFile(dir / "copy").substr(0, c.magicBytes),
                      std::string(c.magic, c.magicBytes));
        } else {
            EXPECT_TRUE(std::filesystem::is_symlink(target));
            // Still a link to /dev/null, so the output was not swapped for a regular file by a
            // rename.
            EXPECT_EQ(std::filesystem::read_symlink(target), "/dev/null");
        }
        EXPECT_TRUE(leftovers(dir).empty());
        EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
    }
}

// Both folders exist in every case, so each argument list meets a folder under its output name.
TEST(SpecialOutputs, AFolderAsTheOutputIsRefusedBeforeTheShow) {
    for (const char* args : {"--headless --wav out", "--render out.mkv --size 64x48"}) {
        SCOPED_TRACE(args);
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        std::filesystem::create_directories(dir / "out");
        std::filesystem::create_directories(dir / "out.mkv");
        ProgramRun run = runProgram(dir, args);
        EXPECT_EQ(run.status, 1);
        // Nothing on standard output shows that the refusal came before the show started.
        EXPECT_EQ(run.out, "");  // not even the loading screen ran
        EXPECT_NE(run.err.find("\": it is a directory"), std::string::npos) << run.err;
    }
}

TEST(SpecialInputs, AreRefusedWithTheirNameAndWhy) {
    struct Case {
        const char* file;  // the show's file that is replaced
        const char* make;  // shell commands that replace it
        int status;
        const char* message;
    } cases[] = {
        {"korvex.dat", "mkfifo korvex.dat", 1, "\"korvex.dat\" (not a regular file (a FIFO))"},
        {"korvex.dat", "mkdir korvex.dat", 1, "\"korvex.dat\" (is a directory)"},
        {"korvex4.xm", "mkfifo korvex4.xm", 255,
         "\"korvex4.xm\" cannot be read: not a regular file (a FIFO)"},
        {"korvex4.xm", "mkdir korvex4.xm", 255, "\"korvex4.xm\" cannot be read: is a directory"},
        {"korvex4.xm", "ln -s /dev/zero korvex4.xm", 255,
         "\"korvex4.xm\" cannot be read: not a regular file (a character device)"},
        {"korvex4.xm", "truncate -s 65M korvex4.xm", 255, "\"korvex4.xm\" is larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        // The show's file is removed first so that the shell command can put a FIFO, folder,
        // device link or oversized file under its name.
        std::filesystem::remove(dir / c.file);
        // runInDirectory also runs the plain setup commands; status 0 confirms the replacement
        // exists before the program sees it.
        ASSERT_EQ(testfiles::runInDirectory(dir, c.make).status, 0);
        ProgramRun run = runProgram(dir, "--headless", 60);
        // The data file's cases end with status 1, the module's with 255. `truncate -s 65M` makes
        // a 65 MiB file without writing its bytes, just past the limit named in the message.
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Writes to /dev/full fail with ENOSPC, whose text is "No space left on device". "> /dev/full"
// works only because runProgram hands the arguments to a shell.
TEST(WriteErrors, AreToldAndEndWithStatusOne) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--trace /dev/full", "cannot write the trace file \"/dev/full\": No space left on device"},
        {"--wav /dev/full", "cannot write \"/dev/full\": No space left on device"},
        {"> /dev/full", "cannot write to standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        ProgramRun run = runProgram(dir, std::string("--headless --start 41 ") + c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// ">&-" closes standard output, and the second case closes all three. open returns the lowest free
// descriptor, so the trace or the WAV could take descriptor 1 and receive console text; the checks
// below would see it there.
TEST(StandardDescriptors, ClosedOnesNeverReceiveTheProgramsFiles) {
    for (const char* closed : {">&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(closed);
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        ProgramRun run = runProgram(
            dir, std::string("--headless --start 41 --trace trace.jsonl --wav song.wav ") + closed);
        EXPECT_EQ(run.status, 0);
        // The console's text went nowhere: the trace holds only its lines and the WAV only its samples.
        std::ifstream trace(dir / "trace.jsonl");
        int count = 0;
        for (std::string line; std::getline(trace, line); ++count) EXPECT_EQ(line.front(), '{') << line;
        EXPECT_GT(count, 0);
        std::string wav = testfiles::readWholeFile(dir / "song.wav");
        ASSERT_GE(wav.size(), 44u);
        // The size of the samples is read little-endian from bytes 40 to 43 of the 44-byte header:
        // bytes 00 10 00 00 give 4096, so the file must be 4140 bytes.
        uint32_t dataBytes = 0;
        for (int i = 3; i >= 0; --i) dataBytes = dataBytes << 8 | static_cast<uint8_t>(wav[40 + i]);
        EXPECT_EQ(wav.size(), 44u + dataBytes);
        EXPECT_EQ(wav.find("\xE2\x96\xA0"), std::string::npos);  // the loading screen's square
    }
}

// parseOptions takes `char**`, hence the casts. argc is 3, the last word empty, and the error must
// name the option and say "empty".
TEST(EmptyOptionValues, AreOptionErrors) {
    for (const char* option : {"--data", "--trace", "--wav", "--render", "--screenshot", "--key-at",
                               "--start", "--size", "--fps", "--present", "--scale"}) {
        SCOPED_TRACE(option);
        std::vector<char*> argv = {const_cast<char*>("korvex"), const_cast<char*>(option),
                                   const_cast<char*>("")};
        Options options;
        std::string error;
        EXPECT_FALSE(parseOptions(3, argv.data(), &options, &error));
        EXPECT_NE(error.find(option), std::string::npos) << error;
        EXPECT_NE(error.find("empty"), std::string::npos) << error;
    }
}

}  // namespace
