/*
 * Encodes an array of pixels to disk through libpng, one row at a time from the top; after a
 * failure part-way the incomplete file stays on disk.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>

bool write_rgb_png(const std::string &path, int width, int height, const std::vector<Rgb> &pixels)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // An error in a libpng call below jumps back here with a nonzero result, so a failed write
    // still reaches the cleanup and fclose.
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            // Rgb is three packed bytes, exactly libpng's row layout for colour type 2.
            png_write_row(
                png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<size_t>(y * width)]));
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // Closing comes first in the test so that it happens even when ok is false; its result counts
    // because buffered bytes may only reach the disk here.
    return std::fclose(file) == 0 && ok;
}
