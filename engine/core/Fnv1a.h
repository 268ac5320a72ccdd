#pragma once
// 64-bit FNV-1a: a fingerprint of bytes that is the same on every platform, standard library
// and run (std::hash is none of these), for what is stored on disk or compared across runs.

#include <cstdint>
#include <string_view>

namespace engine {

constexpr uint64_t fnv1a64(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace engine
