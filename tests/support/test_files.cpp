// Test files.
#include "test_files.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/data_layout.h"
#include "xm_writer.h"

namespace testfiles {

std::filesystem::path freshDirectory() {
    // Named after the running test (or suite, in a suite's set-up) and this process: ctest runs each test
    // in a process of its own, several at a time, and a suite is set up in each of them.
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* info = unit->current_test_info();
    const ::testing::TestSuite* suite = unit->current_test_suite();
    // Outside a test or a suite's set-up, the plain name "test" is used.
    std::string name = info != nullptr    ? std::string(info->test_suite_name()) + "." + info->name()
                       : suite != nullptr ? std::string(suite->name())
                                          : "test";
    name += "-" + std::to_string(::getpid());
    // A '/' in a test's name would make the folder a nested path, so it is replaced by '_'.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("korvex-" + name);
    // Anything left by an earlier process with the same name and pid is removed, so the folder
    // always starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

ProgramRun runInDirectory(const std::filesystem::path& dir, const std::string& command) {
    // Standard error goes to a file in `dir` rather than into the pipe. That keeps `out` to
    // standard output only, and the file is read back and deleted after the command ends.
    std::string line = "cd '" + dir.string() + "' && " + command + " 2>stderr.txt";
    ProgramRun run;
    std::FILE* pipe = popen(line.c_str(), "r");
    // If the pipe cannot be opened, the run comes back with status -1 and empty output.
    if (pipe == nullptr) return run;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    int status = pclose(pipe);
    // A command ended by a signal gives -1 instead of an exit status.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readWholeFile(dir / "stderr.txt");
    std::filesystem::remove(dir / "stderr.txt");
    return run;
}

std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

PngPicture readPng(const std::filesystem::path& path) {
    PngPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // libpng's simplified reader is used here. The format is set after the header is read, so
    // finish_read converts any input to 8-bit RGB, and PNG_IMAGE_SIZE is width * height * 3 for
    // the packed rows that stride 0 asks for.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}

void writeModule(const std::filesystem::path& path, int orders, int rows, int speed, int bpm, int restart) {
    namespace xm = korvex::xm;
    xm::XmModule module;
    module.name = "test";
    module.channels = 2;
    module.speed = static_cast<uint16_t>(speed);
    module.bpm = static_cast<uint16_t>(bpm);
    module.restart = static_cast<uint16_t>(restart);
    // Order i plays pattern i, so every order can be told apart. Each pattern has two channels and
    // strikes middle C with instrument 1 on row 0.
    for (int i = 0; i < orders; ++i) {
        xm::Pattern pattern(static_cast<uint16_t>(rows), 2);
        pattern.at(0, 0).note = xm::kMiddleC;
        pattern.at(0, 0).instrument = 1;
        module.patterns.push_back(pattern);
        module.orders.push_back(static_cast<uint8_t>(i));
    }
    xm::Sample sample;
    sample.name = "sine";
    // The sample is a sine of 2000 points whose amplitude falls linearly from 8000. At i = 1000,
    // for example, the fade is 0.5 and the peak is 4000.
    for (int i = 0; i < 2000; ++i) {
        double fade = 1.0 - i / 2000.0;
        sample.pcm.push_back(static_cast<int16_t>(8000 * fade * std::sin(i * 0.2)));
    }
    xm::Instrument instrument;
    instrument.name = "tone";
    instrument.samples.push_back(sample);
    module.instruments.push_back(instrument);
    xm::writeXmFile(path, module);
}

uint8_t dataFileByte(size_t i) {
    // The offset times 7 changes every byte, and adding the block number i / 65536 shifts each 64
    // KiB block. Offset 1 gives 7, while offset 65537 gives (458759 + 1) & 0xFF = 8.
    return static_cast<uint8_t>((i * 7 + i / 65536) & 0xFF);
}

void writeDataFile(const std::filesystem::path& path, size_t bytes) {
    std::vector<char> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<char>(dataFileByte(i));
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The layout is 768 palette bytes, 4 zero bytes, then for each of 256 characters a width byte, a
// height byte and width * height pixels of the character's own code. Only 'a'..'z' have pixels:
// 'a' (97) has width 3 + 2 = 5, so 40 bytes of 97.
void writeFont(const std::filesystem::path& path) {
    std::vector<char> bytes;
    for (int i = 0; i < 768; ++i) bytes.push_back(static_cast<char>(i % 64));
    for (int i = 0; i < 4; ++i) bytes.push_back(0);
    for (int c = 0; c < 256; ++c) {
        int width = (c >= 'a' && c <= 'z') ? 3 + c % 5 : 0;
        int height = width > 0 ? 8 : 0;
        bytes.push_back(static_cast<char>(width));
        bytes.push_back(static_cast<char>(height));
        for (int p = 0; p < width * height; ++p) bytes.push_back(static_cast<char>(c));
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One pass is 42 * 4 rows * 2 ticks = 336 ticks. At 125 BPM a tick is 20 ms, which gives 6.72 s.
void writeShowFiles(const std::filesystem::path& dir) {
    writeModule(dir / "korvex4.xm", 42, 4, 2, 125);
    writeDataFile(dir / "korvex.dat", kDataFileBytes);
    writeFont(dir / "elv.fnt");
}

}  // namespace testfiles
