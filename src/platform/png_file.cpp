// PNG writing through libpng: indexed and RGB pictures, written to a ".part" file that is renamed into
// place only when complete.
#include "platform/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace {

// What a libpng error callback leaves for the caller: the message of the first error.
struct PngErrorState {
    std::string message;
};

void pngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    if (state != nullptr && state->message.empty()) state->message = message;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void setError(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

// The picture to write: colour type, row bytes, rows and the optional palette and pixel aspect.
struct PngImage {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bytesPerPixel = 3;
    const uint8_t* pixels = nullptr;
    const uint8_t* paletteRgb8 = nullptr;  // 256 RGB triplets, indexed pictures only
    int aspectX = 1;
    int aspectY = 1;
};

// Encodes image into an open file. Kept apart from the file handling so that setjmp guards only libpng
// calls and no C++ object with a destructor lives in this frame across the jump.
bool encodePng(std::FILE* file, const PngImage& image, const png_bytep* rows, PngErrorState* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, pngError, pngWarning);
    if (png == nullptr) {
        state->message = "cannot create the PNG writer";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        state->message = "cannot create the PNG header";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 image.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (image.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i) {
            palette[i].red = image.paletteRgb8[3 * i];
            palette[i].green = image.paletteRgb8[3 * i + 1];
            palette[i].blue = image.paletteRgb8[3 * i + 2];
        }
        png_set_PLTE(png, info, palette, 256);
    }
    // pHYs with an unknown unit gives the pixel aspect only: x:y pixels per unit, so a pixel taller than
    // wide (aspect 5:6) stores 6 pixels per unit across and 5 down.
    if (image.aspectX != image.aspectY) {
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.aspectY),
                     static_cast<png_uint_32>(image.aspectX), PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePng(const std::string& path, const PngImage& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) {
        setError(error, "cannot write " + path + ": empty picture");
        return false;
    }
    if (image.aspectX <= 0 || image.aspectY <= 0) {
        setError(error, "cannot write " + path + ": pixel aspect must be positive");
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.bytesPerPixel);
    for (int y = 0; y < image.height; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(image.pixels + rowBytes * static_cast<size_t>(y));
    }
    host::OutputTarget target;
    std::string why;
    if (!host::planOutput(path, &target, &why)) {
        setError(error, why);
        return false;
    }
    std::FILE* file = std::fopen(target.writing.c_str(), "wb");
    if (file == nullptr) {
        setError(error, "cannot write " + target.writing + ": " + std::strerror(errno));
        return false;
    }
    PngErrorState state;
    bool encoded = encodePng(file, image, rows.data(), &state);
    bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    int failure = errno;
    bool closed = std::fclose(file) == 0;
    if (!closed) failure = errno;
    if (!encoded || !flushed || !closed) {
        host::discardOutput(target);
        std::string reason = !encoded ? state.message : std::string(std::strerror(failure));
        setError(error, "cannot write " + target.writing + ": " + reason);
        return false;
    }
    if (!host::commitOutput(target, &why)) {
        setError(error, why);
        return false;
    }
    return true;
}

}  // namespace

bool writePngIndexed(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* paletteRgb8, std::string* error) {
    if (paletteRgb8 == nullptr) {
        setError(error, "cannot write " + path + ": no palette");
        return false;
    }
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = PNG_COLOR_TYPE_PALETTE;
    image.bytesPerPixel = 1;
    image.pixels = pixels;
    image.paletteRgb8 = paletteRgb8;
    return writePng(path, image, error);
}

bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, int aspectX, int aspectY,
                 std::string* error) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = PNG_COLOR_TYPE_RGB;
    image.bytesPerPixel = 3;
    image.pixels = rgb;
    image.aspectX = aspectX;
    image.aspectY = aspectY;
    return writePng(path, image, error);
}
