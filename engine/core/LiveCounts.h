#pragma once
// How many engine objects are alive: nodes (pooled ones included), actions and textures
// (cached ones included). A long session reads them to find leaks; keeping them costs one
// relaxed atomic add when such an object is made and one when it dies.

#include <atomic>

namespace engine {

struct LiveCounts {
    long nodes = 0;
    long actions = 0;
    long textures = 0;
};

LiveCounts liveCounts();

namespace detail {
extern std::atomic<long> liveNodes;
extern std::atomic<long> liveActions;
extern std::atomic<long> liveTextures;
inline void countBorn(std::atomic<long>& counter) {
    counter.fetch_add(1, std::memory_order_relaxed);
}
inline void countDied(std::atomic<long>& counter) {
    counter.fetch_sub(1, std::memory_order_relaxed);
}
}  // namespace detail

}  // namespace engine
