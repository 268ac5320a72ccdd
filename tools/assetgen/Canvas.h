// A cairo image surface with the two file formats the game loads (PNG and baseline JPEG).
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes by extension: ".jpg" gives an opaque JPEG, anything else a PNG with alpha.
    // Returns false (and leaves a message on stderr) when the file cannot be written.
    bool save(const std::string& path) const;

private:
    bool saveJpeg(const std::string& path) const;

    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assetgen
