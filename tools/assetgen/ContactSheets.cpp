#include "ContactSheets.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "BattlePanorama.h"
#include "Canvas.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Returns null when the file cannot be opened; otherwise the caller owns the surface and must
// destroy it.
cairo_surface_t* loadJpeg(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return nullptr;
    }
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    // Reading the header picks a default output format, so the choice of RGB goes between that and
    // the start of decompression. The row buffer counts on its three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which moves output_scanline on to the next row.
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            dst[x] = 0xff000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
        }
    }
    // Tells cairo that the pixels were changed behind its back, so it drops anything it has
    // cached.
    cairo_surface_mark_dirty(s);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return s;
}

// The nine battlefields, each its two halves joined as the battle lays them (the second at
// x 1030), in a grid of three, named by their files and their place.
bool battlefieldSheet(const std::string& root, const std::string& outDir, const Art& art) {
    const auto& fields = battlefields();
    constexpr double kScale = 0.3, kCellW = 2070 * kScale + 20, kCellH = 640 * kScale + 44;
    constexpr int kCols = 3;
    const int rows = int((fields.size() + kCols - 1) / kCols);
    Canvas sheet(int(kCols * kCellW + 20), int(rows * kCellH + 70));
    cairo_t* cr = sheet.cr();
    setRgb(cr, hex(0x2a2438));
    cairo_paint(cr);
    text(cr, art.sans(), 28, "The nine battlefields", sheet.width() / 2.0, 32, {}, 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        const double x = 20 + double(i % kCols) * kCellW, y = 64 + double(i / kCols) * kCellH;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, 2070 * kScale, 640 * kScale);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, kScale, kScale);
        for (int half = 1; half <= 2; ++half) {
            const std::string file = (fs::path(root) / "assets/game_/hd" /
                                      (fields[i].stem + "_" + std::to_string(half) + "-hd.jpg"))
                                         .string();
            cairo_surface_t* img = loadJpeg(file);
            if (img == nullptr) {
                std::fprintf(stderr, "assetgen: cannot read %s\n", file.c_str());
                cairo_restore(cr);
                return false;
            }
            cairo_set_source_surface(cr, img, half == 1 ? 0 : 1030, 0);
            cairo_paint(cr);
            cairo_surface_destroy(img);
        }
        cairo_restore(cr);
        text(cr, art.sans(), 16, fields[i].stem + ": " + fields[i].place, x + 2070 * kScale / 2,
             y + 640 * kScale + 20, {}, 0);
    }
    return sheet.save((fs::path(outDir) / "battlefields.png").string());
}

}  // namespace

bool renderContactSheets(const std::string& root, const std::string& outDir, const Art& art) {
    std::map<std::string, std::vector<fs::path>> groups;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(root) / "assets", ec)) {
        std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".png" || ext == ".jpg")) {
            groups[fs::relative(e.path().parent_path(), root).generic_string()].push_back(e.path());
        }
    }
    fs::create_directories(outDir, ec);
    if (!battlefieldSheet(root, outDir, art)) {
        return false;
    }
    const int cellW = 220, cellH = 200, thumb = 160, cols = 8;
    for (auto& [dir, files] : groups) {
        std::sort(files.begin(), files.end());
        int rows = static_cast<int>((files.size() + cols - 1) / cols);
        Canvas sheet(cols * cellW, rows * cellH + 50);
        cairo_t* cr = sheet.cr();
        setRgb(cr, hex(0x3a3a48));
        cairo_paint(cr);
        text(cr, art.sans(), 26, dir, cols * cellW / 2.0, 25, {}, 0);
        for (size_t i = 0; i < files.size(); ++i) {
            double x = (i % cols) * cellW, y = 50 + (i / cols) * cellH;
            // Checkerboard so that transparency shows.
            for (int cy = 0; cy < thumb; cy += 16) {
                for (int cx = 0; cx < cellW - 20; cx += 16) {
                    setRgb(cr, ((cx + cy) / 16) % 2 ? hex(0x9a9aa6) : hex(0x7a7a86));
                    cairo_rectangle(cr, x + 10 + cx, y + 6 + cy, 16, 16);
                    cairo_fill(cr);
                }
            }
            std::string p = files[i].string();
            cairo_surface_t* img = files[i].extension() == ".jpg"
                                       ? loadJpeg(p)
                                       : cairo_image_surface_create_from_png(p.c_str());
            if (img != nullptr && cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
                int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
                double k = std::min({1.0, (cellW - 20.0) / w, double(thumb) / h});
                cairo_save(cr);
                cairo_translate(cr, x + 10 + ((cellW - 20) - w * k) / 2,
                                y + 6 + (thumb - h * k) / 2);
                cairo_scale(cr, k, k);
                cairo_set_source_surface(cr, img, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                char size[32];
                std::snprintf(size, sizeof size, "%dx%d", w, h);
                text(cr, art.sans(), 11, files[i].filename().string(), x + cellW / 2.0,
                     y + thumb + 14, {}, cellW - 8);
                text(cr, art.sans(), 10, size, x + cellW / 2.0, y + thumb + 28,
                     {hex(0xc0c0d0), hex(0xc0c0d0)}, 0);
            }
            if (img != nullptr) {
                cairo_surface_destroy(img);
            }
        }
        std::string name = dir;
        std::replace(name.begin(), name.end(), '/', '_');
        if (!sheet.save((fs::path(outDir) / (name + ".png")).string())) {
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
