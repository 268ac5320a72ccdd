#pragma once
// A fixed set of database connections shared by the request threads: each request borrows one
// for its statements and gives it back, so a connection is never used by two threads at once.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace rankd {

template <class Connection>
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c)
            : pool_(&pool), c_(std::move(c)) {}
        Lease(Lease&&) noexcept = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (c_)
                pool_->giveBack(std::move(c_));
        }
        Connection* operator->() const { return c_.get(); }
        Connection& operator*() const { return *c_; }
        // A broken connection is dropped and replaced on the next borrow.
        void discard() {
            c_.reset();
            pool_->dropOne();
        }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> c_;
    };

    using Factory = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(Factory factory, int size) : factory_(std::move(factory)), size_(size) {}

    Lease borrow() {
        std::unique_lock<std::mutex> lock(mutex_);
        available_.wait(lock, [this] { return !idle_.empty() || made_ < size_; });
        if (!idle_.empty()) {
            std::unique_ptr<Connection> c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
        ++made_;
        lock.unlock();
        try {
            return Lease(*this, factory_());
        } catch (...) {
            dropOne();
            throw;
        }
    }

private:
    void giveBack(std::unique_ptr<Connection> c) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            idle_.push_back(std::move(c));
        }
        available_.notify_one();
    }
    void dropOne() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --made_;
        }
        available_.notify_one();
    }

    Factory factory_;
    const int size_;
    int made_ = 0;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
};

}  // namespace rankd
