/*
 * Lists the possible asset folders, then picks the first that exists.
 */
#include "app/DesktopPaths.h"

#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::string> assetCandidates(const std::string& exePath,
                                         const std::string& configuredShare) {
    std::vector<std::string> out;
    if (!exePath.empty()) {
        // For "/opt/v/bin/vardelune" this gives "/opt/v/bin/assets", then
        // "/opt/v/share/vardelune/assets".
        const fs::path bin = fs::path(exePath).parent_path();
        out.push_back((bin / "assets").string());
        out.push_back((bin.parent_path() / "share" / "vardelune" / "assets").string());
    }
    out.push_back((fs::path(configuredShare) / "assets").string());
    return out;
}

std::string findAssets(const std::vector<std::string>& candidates) {
    for (const std::string& dir : candidates) {
        std::error_code ec;
        // With ec given, a path that cannot be examined counts as no folder instead of throwing.
        if (fs::is_directory(dir, ec))
            return dir;
    }
    return candidates.empty() ? std::string() : candidates.back();
}
