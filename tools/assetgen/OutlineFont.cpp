// The outline font of the labels: a Debian Korean font copied under the name the game opens.
#include <filesystem>

#include "Catalog.h"

namespace assetgen {

void addOutlineFont(Catalog& c) {
    // One copy in assets/fonts answers both "NotoSansKR-Medium.otf" (through the search
    // list) and "fonts/NotoSansKR-Medium.otf" (through the "assets" entry).
    c.job({"assets/fonts/NotoSansKR-Medium.otf",
           [](const std::string& root, const Art&, std::vector<Entry>& out) {
               const std::string rel = "assets/fonts/NotoSansKR-Medium.otf";
               std::string dest = prepareOutput(root, rel);
               std::error_code ec;
               std::filesystem::copy_file(outlineFontSource(), dest,
                                          std::filesystem::copy_options::overwrite_existing, ec);
               if (ec) {
                   return false;
               }
               out.push_back({rel, "data", 0, 0, 0, fileSize(dest)});
               return true;
           }});
}

}  // namespace assetgen
