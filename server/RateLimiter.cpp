/*
 * Keeps token buckets in a fixed number of shards, each with its own mutex, and picks the shard by
 * the hash of the address. No timer runs: allow() works out the refill from the time since the
 * bucket was last used, then takes a token. Only a new address meeting a full shard triggers a
 * clean-up.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <functional>

namespace rankd {

RateLimiter::RateLimiter(int perMinute, int burst)
    : perSecond_(perMinute / 60.0), burst_(std::max(1, burst)) {}

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0)
        return true;
    Shard& shard = shards_[std::hash<std::string>{}(address) % kShards];
    std::lock_guard<std::mutex> lock(shard.mutex);
    auto it = shard.buckets.find(address);
    if (it == shard.buckets.end()) {
        if (shard.buckets.size() >= kMaxPerShard)
            forgetIdle(shard, now);
        it = shard.buckets.emplace(address, Bucket{burst_, now}).first;
    }
    Bucket& b = it->second;
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    // At 60 per minute an empty bucket holds 3 tokens after 3 seconds. `now` is taken before the
    // lock, so with several threads it can lie before b.last; the clamp stops that from costing
    // tokens.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
    b.last = now;
    if (b.tokens < 1.0)
        return false;
    b.tokens -= 1.0;
    return true;
}

// The caller must hold shard.mutex.
void RateLimiter::forgetIdle(Shard& shard, Clock::time_point now) {
    // A bucket that has filled up again holds nothing worth keeping.
    const double refill = burst_ / perSecond_;
    for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
        const double idle = std::chrono::duration<double>(now - it->second.last).count();
        if (it->second.tokens + idle * perSecond_ >= burst_ || idle > refill)
            it = shard.buckets.erase(it);
        else
            ++it;
    }
    // Still full: a flood from very many addresses. Start the shard afresh rather than grow.
    if (shard.buckets.size() >= kMaxPerShard)
        shard.buckets.clear();
}

// Locks one shard at a time, so under load the sum is not a snapshot of a single moment.
size_t RateLimiter::tracked() const {
    size_t n = 0;
    for (const Shard& s : shards_) {
        std::lock_guard<std::mutex> lock(s.mutex);
        n += s.buckets.size();
    }
    return n;
}

}  // namespace rankd
