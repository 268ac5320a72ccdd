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
    // Destructors may autorelease again; those objects go in the same drain.
    auto& pool = pendingObjects();
    while (!pool.empty()) {
        std::vector<Ref*> batch;
        batch.swap(pool);
        for (Ref* object : batch)
            object->release();
    }
}

int AutoreleasePool::pendingCount() {
    return static_cast<int>(pendingObjects().size());
}

}  // namespace engine
