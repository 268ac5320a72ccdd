#pragma once
// A long session of simulated play in one process: bot battles of the campaign and the
// challenge modes (the bot fires and uses magic), the app sent to the background and back at
// random moments of a fight (the battle comes back behind its pause panel, which the back key
// closes), and menu-shop-map round trips between battles. Every checkpoint records the
// resident memory, the heap bytes in use and the engine's live nodes, actions and textures
// with the game at rest on its first scene, the node pools emptied and unused pictures
// dropped; the run is sound when, after the warm-up, none of them grows.

#include <cstdint>
#include <string>
#include <vector>

namespace balance {

struct SoakCheckpoint {
    double wallSeconds = 0;
    double gameSeconds = 0;  // frames stepped / 60
    long residentKiB = 0;
    // Heap bytes handed out and not yet freed, less the soak's own list of checkpoints.
    long heapInUseKiB = 0;
    long nodes = 0, actions = 0, textures = 0;
    int battles = 0, pauses = 0, roundTrips = 0;
};

struct SoakReport {
    std::vector<SoakCheckpoint> checkpoints;
    // After the warm-up (the first quarter of the checkpoints, at least one): growth of the
    // median resident memory and heap in use of the last quarter over those of the second
    // quarter, and of each live count from its highest warm-up value to the last checkpoint's.
    long residentGrowthKiB = 0;
    long heapGrowthKiB = 0;
    long nodesLeaked = 0, actionsLeaked = 0, texturesLeaked = 0;
    bool sound(long allowedResidentGrowthKiB, long allowedHeapGrowthKiB) const;
};

struct SoakOptions {
    double wallSeconds = 60;
    uint64_t seed = 1;
    int battlesPerCheckpoint = 4;
    // Goes on past the wall time until this many checkpoints were taken.
    int minCheckpoints = 1;
    // Prints each checkpoint as it is taken.
    bool verbose = true;
    std::string stageDir;  // the stage files (empty: the game's assets)
};

// `trips` menu-options-menu and menu-hub-menu round trips from a menu over the first scene;
// prints the stack depth and the resident memory every `every` trips and answers the resident
// memory (KiB) at each of those moments.
std::vector<long> runRoundTrips(const SoakOptions& options, int trips, int every);
// Runs the session; answers its checkpoints (an empty report when the game did not launch).
SoakReport runSoak(const SoakOptions& options);
// The process's resident memory in KiB (0 when /proc cannot be read).
long residentKiB();
// The heap bytes in use (allocated and not freed) in KiB, from the C library's allocator
// statistics (0 where they are not kept).
long heapInUseKiB();

}  // namespace balance
