#include "engine/core/Ref.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

std::vector<Ref*>& pendingObjects() {
    // Heap-held and never destroyed, so objects released during static destruction still
    // find the pool.
    static auto* pool = new std::vector<Ref*>();
    return *pool;
}

}  // namespace

Ref::~Ref() = default;

void Ref::release() {
    if (referenceCount_ <= 0) {
        // Releasing a dead object would free it twice; stop loudly instead.
        std::fprintf(stderr, "engine: release of an object without references\n");
        std::abort();
    }
    if (--referenceCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) {
    if (object)
        pendingObjects().push_back(object);
}

void AutoreleasePool::drain() {
    // Destructors may autorelease again; those objects go in the same drain. The two buffers
    // trade places, so a drain allocates nothing once they have grown (a drain started from a
    // destructor uses a buffer of its own).
    static auto* spare = new std::vector<Ref*>();
    static bool draining = false;
    auto& pool = pendingObjects();
    while (!pool.empty()) {
        std::vector<Ref*> own;
        std::vector<Ref*>& batch = draining ? own : *spare;
        const bool outer = !draining;
        draining = true;
        batch.swap(pool);
        for (size_t i = 0; i < batch.size(); ++i)
            batch[i]->release();
        batch.clear();
        if (outer)
            draining = false;
    }
}

int AutoreleasePool::pendingCount() {
    return static_cast<int>(pendingObjects().size());
}

}  // namespace engine
