#include "engine/core/NodePool.h"

namespace engine {

namespace {
std::vector<ResetCache*>& pools() {
    // Pools live as long as the program (they are function statics of their classes).
    static auto* all = new std::vector<ResetCache*>();
    return *all;
}
}  // namespace

ResetCache::ResetCache() {
    pools().push_back(this);
}

void ResetCache::clearAll() {
    for (ResetCache* pool : pools())
        pool->clear();
}

}  // namespace engine
