/*
 * Copies a source tree into the output's assets folder and writes a JSON list of the output files.
 * Both functions work on Entry records: the copy step appends one per file, and the manifest step
 * takes a vector of them by value, so its sorting leaves the caller's list alone. Copying has to
 * come first if its files are to be listed.
 */
#include "Manifest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

namespace fs = std::filesystem;

bool copySourceAssets(const std::string& sourceDir, const std::string& root,
                      std::vector<Entry>& out) {
    std::error_code ec;
    // A missing folder counts as success and adds no entries.
    if (!fs::is_directory(sourceDir, ec)) {
        return true;  // nothing hand-written yet
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(sourceDir, ec)) {
        if (e.is_regular_file()) {
            files.push_back(e.path());
        }
    }
    // Directory iteration has no specified order; sorting fixes the order of the appended entries.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        // generic_string keeps forward slashes on any platform.
        std::string rel = "assets/" + fs::relative(f, sourceDir).generic_string();
        std::string dest = prepareOutput(root, rel);
        fs::copy_file(f, dest, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "assetgen: cannot copy %s: %s\n", f.c_str(), ec.message().c_str());
            return false;
        }
        out.push_back({rel, "data", 0, 0, 0, fileSize(dest)});
    }
    return true;
}

namespace {

std::string jsonEscape(const std::string& s) {
    std::string r;
    for (char ch : s) {
        if (ch == '"' || ch == '\\') {
            r += '\\';
        }
        r += ch;
    }
    return r;
}

}  // namespace

bool writeManifest(const std::string& root, std::vector<Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    // A later copy of the same path (a hand-written file replacing a generated one) wins.
    std::vector<Entry> unique;
    // Comparing with the last kept entry is enough because sorting has put equal paths side by
    // side.
    for (const Entry& e : entries) {
        if (!unique.empty() && unique.back().path == e.path) {
            unique.back() = e;
        } else {
            unique.push_back(e);
        }
    }
    // Binary mode stops newline translation, so the bytes match across platforms.
    std::ofstream f(fs::path(root) / "manifest.json", std::ios::binary | std::ios::trunc);
    uintmax_t total = 0;
    for (const Entry& e : unique) {
        // Summed after merging, so a repeated path counts once.
        total += e.bytes;
    }
    f << "{\n  \"files\": " << unique.size() << ",\n  \"bytes\": " << total
      << ",\n  \"entries\": [\n";
    for (size_t i = 0; i < unique.size(); ++i) {
        const Entry& e = unique[i];
        f << "    {\"path\": \"" << jsonEscape(e.path) << "\", \"kind\": \"" << e.kind << "\"";
        if (e.kind == "image") {
            f << ", \"width\": " << e.width << ", \"height\": " << e.height;
        } else if (e.kind == "sound") {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.3f", e.seconds);
            f << ", \"seconds\": " << buf;
        }
        // JSON allows no comma after the last entry.
        f << ", \"bytes\": " << e.bytes << "}" << (i + 1 < unique.size() ? "," : "") << "\n";
    }
    f << "  ]\n}\n";
    return static_cast<bool>(f);
}

}  // namespace assetgen
