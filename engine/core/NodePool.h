#pragma once
// Nodes a screen makes and drops by the hundred (combo pictures, hit markers, coins), kept for
// reuse instead of freed: give() keeps a node that left its parent, take() hands one back as a
// fresh create() would (one reference, waiting in the autorelease pool). A pool holds at most
// its capacity; every pool empties when the director resets (tests start each case afresh).

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// Anything kept for reuse across screens (pools, shared frames of a sprite class) that must
// go when the engine starts afresh.
class ResetCache {
public:
    // Empties every such cache of the run (Director::reset calls it).
    static void clearAll();

protected:
    ResetCache();
    ~ResetCache() = default;
    virtual void clear() = 0;
};

template <class T>
class NodePool final : public ResetCache {
public:
    explicit NodePool(size_t capacity) : capacity_(capacity) { kept_.reserve(capacity); }

    // A kept node, or null when none is kept.
    T* take() {
        if (kept_.empty())
            return nullptr;
        T* node = kept_.back().get();
        node->retain();
        kept_.pop_back();  // the pool's reference goes; the one taken above is the caller's
        node->autorelease();
        return node;
    }
    // Keeps a node that is out of the tree and runs nothing; false when the pool is full.
    bool give(T* node) {
        if (!node || kept_.size() >= capacity_)
            return false;
        kept_.emplace_back(node);
        return true;
    }
    size_t size() const { return kept_.size(); }

private:
    void clear() override {
        std::vector<RefPtr<T>> kept;
        kept.swap(kept_);
        kept_.reserve(capacity_);
    }
    size_t capacity_;
    std::vector<RefPtr<T>> kept_;
};

}  // namespace engine
