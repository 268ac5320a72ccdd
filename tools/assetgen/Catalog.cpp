/*
 * Collects the drawing work of all modules as a list of jobs to be run later. Building the catalog
 * draws and writes nothing; a picture's canvas, folder and file come into being when its job runs,
 * and its entry is added only after a successful save.
 */
#include "Catalog.h"

#include <filesystem>

#include "Canvas.h"

namespace assetgen {

std::string prepareOutput(const std::string& root, const std::string& relative) {
    std::filesystem::path full = std::filesystem::path(root) / relative;
    std::error_code ec;
    // An error here is not reported; the caller notices when it cannot write the file.
    std::filesystem::create_directories(full.parent_path(), ec);
    return full.string();
}

uintmax_t fileSize(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

void Catalog::picture(const std::string& dir, const std::string& name, int w, int h, DrawFn fn) {
    std::string rel = dir + "/" + name;
    // Everything is captured by value because the job outlives this call.
    jobs_.push_back(
        {rel, [rel, w, h, fn](const std::string& root, const Art& art, std::vector<Entry>& out) {
             Canvas canvas(w, h);
             fn(canvas.cr(), art);
             std::string path = prepareOutput(root, rel);
             if (!canvas.save(path)) {
                 return false;
             }
             out.push_back({rel, "image", w, h, 0, fileSize(path)});
             return true;
         }});
}

Catalog buildCatalog() {
    Catalog c;
    addSoldiers(c);
    addEnemies(c);
    addBattlefield(c);
    addWidgets(c);
    addScreens(c);
    addFlags(c);
    addBitmapFonts(c);
    addSounds(c);
    addParticles(c);
    addOutlineFont(c);
    addAppIcon(c);
    return c;
}

}  // namespace assetgen
