// soak --minutes M [--seed N] [--allow-growth KIB] [--allow-heap-growth KIB]: a long session
// of simulated play (see Soak.h), a line per checkpoint, then the verdict; exits 1 when the
// resident memory, the heap in use or a live count grew after the warm-up.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Soak.h"

int main(int argc, char** argv) {
    // The build's pictures, fonts and sounds unless told otherwise.
    setenv("VARDELUNE_ASSETS", VARDELUNE_ASSET_DIR, 0);
    balance::SoakOptions options;
    // The medians of the resident memory move by a MiB or two between stretches of a run
    // (what the allocator keeps of freed pictures); those of the heap in use at rest by a few
    // KiB. The stretches compared are half the run apart, some 15 000 battles in an hour: a
    // record of 20 bytes kept per battle shows as 300 KiB there, so the heap's allowance is
    // 256 KiB.
    long allowed = 4096;
    long allowedHeap = 256;
    options.stageDir = std::string(VARDELUNE_SOURCE_DIR) + "/assets/stage_data";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--minutes" && v) {
            options.wallSeconds = std::atof(v) * 60;
            ++i;
        } else if (a == "--seconds" && v) {
            options.wallSeconds = std::atof(v);
            ++i;
        } else if (a == "--seed" && v) {
            options.seed = std::strtoull(v, nullptr, 10);
            ++i;
        } else if (a == "--round-trips" && v) {
            const auto rss = balance::runRoundTrips(options, std::atoi(v), 100);
            return rss.empty() ? 1 : 0;
        } else if (a == "--allow-growth" && v) {
            allowed = std::atol(v);
            ++i;
        } else if (a == "--allow-heap-growth" && v) {
            allowedHeap = std::atol(v);
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: soak [--minutes M | --seconds S] [--seed N] [--allow-growth KIB] "
                         "[--allow-heap-growth KIB] | --round-trips N\n");
            return 2;
        }
    }
    const balance::SoakReport r = balance::runSoak(options);
    if (r.checkpoints.empty()) {
        std::fprintf(stderr, "soak: the game did not launch\n");
        return 1;
    }
    const auto& last = r.checkpoints.back();
    std::printf(
        "soak: %.0f s wall, %.0f s of game (%.1f h), %d battles, %d pauses, %d round "
        "trips; after the warm-up resident memory grew %ld KiB (allowed %ld), heap in use "
        "%ld KiB (allowed %ld); leaked nodes %ld, actions %ld, textures %ld\n",
        last.wallSeconds, last.gameSeconds, last.gameSeconds / 3600, last.battles, last.pauses,
        last.roundTrips, r.residentGrowthKiB, allowed, r.heapGrowthKiB, allowedHeap, r.nodesLeaked,
        r.actionsLeaked, r.texturesLeaked);
    const bool ok = r.sound(allowed, allowedHeap);
    std::printf("soak: %s\n", ok ? "flat" : "GREW");
    return ok ? 0 : 1;
}
