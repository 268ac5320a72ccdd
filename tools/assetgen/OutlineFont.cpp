// The outline font of the labels: a Debian Korean font copied under the name the game opens.
#include <filesystem>

#include "Catalog.h"

namespace assetgen {

namespace {

// Copies a Debian font under the name the game opens it by.
void copyFont(Catalog& c, const std::string& rel, const char* source) {
    c.job({rel, [rel, source](const std::string& root, const Art&, std::vector<Entry>& out) {
               std::string dest = prepareOutput(root, rel);
               std::error_code ec;
               std::filesystem::copy_file(source, dest,
                                          std::filesystem::copy_options::overwrite_existing, ec);
               if (ec) {
                   return false;
               }
               out.push_back({rel, "data", 0, 0, 0, fileSize(dest)});
               return true;
           }});
}

}  // namespace

void addOutlineFont(Catalog& c) {
    // One copy in assets/fonts answers both "NotoSansKR-Medium.otf" (through the search
    // list) and "fonts/NotoSansKR-Medium.otf" (through the "assets" entry).
    copyFont(c, "assets/fonts/NotoSansKR-Medium.otf", outlineFontSource());
    // A second Korean font of another family: what labels fall back to when the first cannot
    // be opened or is damaged.
    copyFont(c, "assets/fonts/NanumGothic.ttf", fallbackFontSource());
}

}  // namespace assetgen
