/*
 * Defines the shared counters and reads each with its own relaxed load, so the values may come
 * from slightly different moments.
 */
#include "engine/core/LiveCounts.h"

namespace engine {

namespace detail {
std::atomic<long> liveNodes{0};
std::atomic<long> liveActions{0};
std::atomic<long> liveTextures{0};
}  // namespace detail

LiveCounts liveCounts() {
    LiveCounts counts;
    counts.nodes = detail::liveNodes.load(std::memory_order_relaxed);
    counts.actions = detail::liveActions.load(std::memory_order_relaxed);
    counts.textures = detail::liveTextures.load(std::memory_order_relaxed);
    return counts;
}

}  // namespace engine
