// Review sheets: one PNG per asset folder showing every picture with its name.
#pragma once

#include <string>

#include "Catalog.h"

namespace assetgen {

bool renderContactSheets(const std::string& root, const std::string& outDir, const Art& art);

}  // namespace assetgen
