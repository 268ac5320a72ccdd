// assetgen: renders every picture, bitmap font, particle texture and sound of the game into
// an asset tree laid out as the game's resource search list, and writes its manifest.
//
//   assetgen --out ROOT [--source-assets DIR] [--threads N] [--only TEXT]
//   assetgen --contact-sheets OUTDIR --out ROOT
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Catalog.h"
#include "ContactSheets.h"
#include "Fonts.h"
#include "Manifest.h"

using namespace assetgen;

namespace {

// Exit status 2 marks a bad command line, while failures during the work return 1.
int usage() {
    std::fprintf(stderr,
                 "usage: assetgen --out ROOT [--source-assets DIR] [--threads N] [--only TEXT]\n"
                 "       assetgen --out ROOT --contact-sheets OUTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, source, contact, only;
    // The library may report 0 here when it cannot tell; the count is raised to 1 before the pool
    // starts.
    unsigned threads = std::thread::hardware_concurrency();
    for (int i = 1; i < argc; ++i) {
        // Takes the argument after an option and moves i past it, so that the loop does not read
        // the value as another option.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string a = argv[i], n;
        if (a == "--out") {
            if (!value(out))
                return usage();
        } else if (a == "--source-assets") {
            if (!value(source))
                return usage();
        } else if (a == "--contact-sheets") {
            if (!value(contact))
                return usage();
        } else if (a == "--only") {
            if (!value(only))
                return usage();
        } else if (a == "--threads") {
            if (!value(n))
                return usage();
            // Text that is not a number becomes 0, which later turns into one thread.
            threads = static_cast<unsigned>(std::strtoul(n.c_str(), nullptr, 10));
        } else {
            return usage();
        }
    }
    if (out.empty()) {
        return usage();
    }
    FontSet fonts;
    if (!fonts.ok()) {
        std::fprintf(stderr, "assetgen: %s\n", fonts.error().c_str());
        return 1;
    }
    Art art{fonts};
    // This mode returns before the catalogue is built, so it renders no assets itself.
    if (!contact.empty()) {
        return renderContactSheets(out, contact, art) ? 0 : 1;
    }

    Catalog catalog = buildCatalog();
    const auto& jobs = catalog.jobs();
    // Each job writes to its own slot, so the workers need no lock for results and the entries
    // keep catalogue order whatever the thread timing.
    std::vector<std::vector<Entry>> results(jobs.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex logMutex;
    auto worker = [&]() {
        // The atomic counter hands each index to one worker, so a slow job does not hold up the
        // others.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            if (!only.empty() && jobs[i].label.find(only) == std::string::npos) {
                continue;
            }
            if (!jobs[i].run(out, art, results[i])) {
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "assetgen: failed: %s\n", jobs[i].label.c_str());
                // A failure does not stop the loop; the remaining jobs still run, so one run
                // reports all that fail.
                failed = true;
            }
        }
    };
    if (threads < 1) {
        threads = 1;
    }
    std::vector<std::thread> pool;
    // Counting starts at 1 because the main thread works too.
    for (unsigned t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& t : pool) {
        t.join();
    }
    if (failed) {
        return 1;
    }
    std::vector<Entry> entries;
    for (auto& r : results) {
        entries.insert(entries.end(), r.begin(), r.end());
    }
    if (!source.empty() && !copySourceAssets(source, out, entries)) {
        return 1;
    }
    // With --only the entries cover just part of the tree, so the manifest is left as it was.
    if (only.empty() && !writeManifest(out, entries)) {
        std::fprintf(stderr, "assetgen: cannot write the manifest\n");
        return 1;
    }
    return 0;
}
