// The table of every file the generator writes: each entry is one job that renders or
// synthesises its file(s) under the asset root and reports them for the manifest.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Draw.h"
#include "Fonts.h"

namespace assetgen {

struct Entry {
    std::string path;  // relative to the asset root, e.g. "assets/enemy/enemy_1_1-hd.png"
    std::string kind;  // "image", "sound" or "data"
    int width = 0;
    int height = 0;
    double seconds = 0;
    uintmax_t bytes = 0;
};

struct Art {
    const FontSet& fonts;
    Lettering sans() const { return {&fonts, Typeface::Sans}; }
    Lettering serif() const { return {&fonts, Typeface::Serif}; }
    Lettering mono() const { return {&fonts, Typeface::Mono}; }
    Lettering korean() const { return {&fonts, Typeface::Korean}; }
};

using DrawFn = std::function<void(cairo_t*, const Art&)>;

struct Job {
    std::string label;
    // Writes under root; appends what it wrote to out; false on a write error.
    std::function<bool(const std::string& root, const Art& art, std::vector<Entry>& out)> run;
};

class Catalog {
public:
    // A picture of w x h pixels drawn by fn into dir/name (PNG, or JPEG for ".jpg").
    void picture(const std::string& dir, const std::string& name, int w, int h, DrawFn fn);
    void job(Job j) { jobs_.push_back(std::move(j)); }
    const std::vector<Job>& jobs() const { return jobs_; }

private:
    std::vector<Job> jobs_;
};

// Each module adds its outputs.
void addSoldiers(Catalog& c);
void addEnemies(Catalog& c);
void addBattlefield(Catalog& c);
void addWidgets(Catalog& c);
void addScreens(Catalog& c);
void addFlags(Catalog& c);
void addBitmapFonts(Catalog& c);
void addSounds(Catalog& c);
void addParticles(Catalog& c);
void addOutlineFont(Catalog& c);
// The desktop program's icon, outside assets/.
void addAppIcon(Catalog& c);

Catalog buildCatalog();

// Creates the parent folders of root/relative and returns the full path.
std::string prepareOutput(const std::string& root, const std::string& relative);
uintmax_t fileSize(const std::string& path);

}  // namespace assetgen
