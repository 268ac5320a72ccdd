// The manifest: every file of the asset tree with its size in pixels or seconds.
#pragma once

#include <string>
#include <vector>

#include "Catalog.h"

namespace assetgen {

// Copies the hand-written text assets (stage and particle plists) from sourceDir into
// root/assets keeping their relative paths; appends them to out.
bool copySourceAssets(const std::string& sourceDir, const std::string& root,
                      std::vector<Entry>& out);

// Writes root/manifest.json sorted by path, so that the file is the same on every run.
bool writeManifest(const std::string& root, std::vector<Entry> entries);

}  // namespace assetgen
