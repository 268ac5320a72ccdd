#pragma once
// A counting allocator for the benchmarks: the global operator new of the program counts its
// calls while counting is on, so a benchmark can say how many heap allocations a step made.
// Include it in exactly one file of a benchmark program (it replaces the global operators).

// The replaced operators pair malloc with free; GCC, seeing both inlined, would call every
// delete in the program mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace alloc_counter {

inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

// Counts the allocations made while it lives.
class Scope {
public:
    Scope()
        : start_(allocations.load(std::memory_order_relaxed)),
          outer_(counting.exchange(true, std::memory_order_relaxed)) {}
    ~Scope() { counting.store(outer_, std::memory_order_relaxed); }
    long count() const { return allocations.load(std::memory_order_relaxed) - start_; }

private:
    long start_;
    bool outer_;  // a scope around this one goes on counting
};

inline void* allocate(std::size_t size, std::size_t align) {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    return p;
}

}  // namespace alloc_counter

void* operator new(std::size_t size) {
    if (void* p = alloc_counter::allocate(size, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = alloc_counter::allocate(size, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return alloc_counter::allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return alloc_counter::allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = alloc_counter::allocate(size, std::size_t(align)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = alloc_counter::allocate(size, std::size_t(align)))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
