#pragma once
// Requests per client address: a token bucket each, refilled at a steady rate, so a player
// opening the board now and then never notices and a script hammering the service is turned
// away with 429. The table of addresses stays bounded: idle buckets are forgotten.

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rankd {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // `perMinute` 0 turns the limit off. `burst` is how many may come at once.
    RateLimiter(int perMinute, int burst);
    // Takes one token for `address`; false when its bucket is empty.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());
    // Addresses currently remembered.
    size_t tracked() const;

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
    };
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    void forgetIdle(Shard& shard, Clock::time_point now);

    static constexpr size_t kShards = 16;
    static constexpr size_t kMaxPerShard = 8192;
    double perSecond_;
    double burst_;
    std::array<Shard, kShards> shards_;
};

}  // namespace rankd
