// Screenshots: area-averaging scale to 4:3, the next free numbered name, the PNG file.
#include "platform/screenshot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/png_file.h"

namespace host {

ScreenshotSize screenshotSize;

namespace {

// One source pixel's share of an output pixel along one axis, in units where an output pixel is `from`
// long and a source pixel `to` long (so shares are exact integers summing to `from`).
struct Tap {
    int index;
    int64_t share;
};

// For each of `to` output positions, the source positions of `from` it covers and their shares.
std::vector<std::vector<Tap>> axisTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(to);
    for (int i = 0; i < to; ++i) {
        int64_t start = int64_t{i} * from;
        int64_t end = start + from;
        for (int64_t s = start / to; s < from && s * to < end; ++s) {
            int64_t share = std::min(end, (s + 1) * to) - std::max(start, s * to);
            if (share > 0) taps[i].push_back({static_cast<int>(s), share});
        }
    }
    return taps;
}

}  // namespace

void scalePicture(const Picture& in, int width, int height, Picture& out) {
    out.width = width;
    out.height = height;
    out.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    std::vector<std::vector<Tap>> columns = axisTaps(in.width, width);
    std::vector<std::vector<Tap>> rows = axisTaps(in.height, height);
    int64_t whole = int64_t{in.width} * in.height;  // the shares of one output pixel add up to this
    uint8_t* p = out.rgb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int64_t sum[3] = {0, 0, 0};
            for (const Tap& row : rows[y]) {
                for (const Tap& column : columns[x]) {
                    const uint8_t* s =
                        &in.rgb[(static_cast<size_t>(row.index) * in.width + column.index) * 3];
                    int64_t share = row.share * column.share;
                    for (int c = 0; c < 3; ++c) sum[c] += share * s[c];
                }
            }
            for (int c = 0; c < 3; ++c) *p++ = static_cast<uint8_t>((sum[c] + whole / 2) / whole);
        }
    }
}

std::string nextScreenshotPath(const std::string& directory) {
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "korvex-%04d.png", n);
        std::filesystem::path path =
            directory.empty() ? std::filesystem::path(name) : directory / std::filesystem::path(name);
        std::error_code error;
        // A name whose existence cannot be told is taken: the write then reports what is wrong.
        if (!std::filesystem::exists(path, error) || error) return path.string();
    }
}

bool writeScreenshot(const Picture& picture, const std::string& path, std::string* error) {
    if (picture.width <= 0 || picture.height <= 0) {
        *error = "nothing on the screen yet";
        return false;
    }
    if (screenshotSize.native) {
        // Every mode is shown at 4:3: the pixel aspect is (4 * height) : (3 * width), e.g. 5:6 for 320x200.
        return writePngRgb(path, picture.width, picture.height, picture.rgb.data(), 4 * picture.height,
                           3 * picture.width, error);
    }
    Picture scaled;
    scalePicture(picture, screenshotSize.width, screenshotSize.height, scaled);
    return writePngRgb(path, scaled.width, scaled.height, scaled.rgb.data(), 1, 1, error);
}

bool saveScreenshot(const Picture& picture, std::string* path, std::string* error) {
    *path = nextScreenshotPath("");
    return writeScreenshot(picture, *path, error);
}

}  // namespace host
