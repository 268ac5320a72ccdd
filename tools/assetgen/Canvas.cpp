#include "Canvas.h"

#include <jpeglib.h>

#include <cstdio>
#include <vector>

namespace assetgen {

// Members are initialised in the order the class declares them, so surface_ has to stay declared
// before cr_, which is created from it.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Canvas::save(const std::string& path) const {
    // Cairo stops drawing at its first error (an unbalanced restore, a bad matrix) and says
    // nothing: a picture whose context failed is half drawn and must not be written.
    if (const cairo_status_t status = cairo_status(cr_); status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: %s was not drawn whole: %s\n", path.c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    cairo_surface_flush(surface_);
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0) {
        return saveJpeg(path);
    }
    cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    return true;
}

bool Canvas::saveJpeg(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width_);
    info.image_height = static_cast<JDIMENSION>(height_);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite the quality tables, so this call belongs
    // after the first and before jpeg_set_quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    // No JFIF density guesses or comments: the bytes depend on the pixels only.
    jpeg_start_compress(&info, TRUE);

    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> row(static_cast<size_t>(width_) * 3);
    while (info.next_scanline < info.image_height) {
        const auto* src = reinterpret_cast<const uint32_t*>(
            data + static_cast<size_t>(info.next_scanline) * stride);
        for (int x = 0; x < width_; ++x) {
            // Backgrounds are opaque; premultiplied values equal the plain ones there.
            uint32_t p = src[x];
            // Cairo stores a pixel as one native-endian 32-bit word, so shifting picks out the
            // channels on any byte order. Alpha is dropped.
            row[x * 3 + 0] = static_cast<unsigned char>((p >> 16) & 0xff);
            row[x * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
            row[x * 3 + 2] = static_cast<unsigned char>(p & 0xff);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The last buffered bytes may only reach the disk here, so the result of the close counts as
    // part of the save.
    return std::fclose(file) == 0;
}

}  // namespace assetgen
