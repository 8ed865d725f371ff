// A small pool of database connections for stores called from many threads: a caller leases
// one connection for the length of its call, more are opened on demand up to a cap, and a
// connection found broken is dropped rather than handed out again. Header-only; it knows
// nothing of the database behind the connections.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tonkerel::server {

template <typename Connection>
class ConnectionPool {
public:
    // Opens one connection; nullptr (after logging why) when it cannot.
    using Factory = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(Factory factory, size_t capacity)
        : factory_(std::move(factory)), capacity_(capacity) {}

    class Lease {
    public:
        Lease() = default;
        Lease(ConnectionPool* pool, std::unique_ptr<Connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        Lease(Lease&& other) noexcept
            : pool_(std::exchange(other.pool_, nullptr)),
              connection_(std::move(other.connection_)) {}
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            if (pool_) pool_->giveBack(std::move(connection_));
        }

        explicit operator bool() const { return connection_ != nullptr; }
        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }
        // The connection failed in a way that may leave it unusable: close it, do not reuse.
        void discard() { connection_.reset(); }

    private:
        ConnectionPool* pool_ = nullptr;
        std::unique_ptr<Connection> connection_;
    };

    // Waits while every connection is leased; an empty lease when a new one cannot be opened.
    Lease acquire() {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_; });
        if (!idle_.empty()) {
            std::unique_ptr<Connection> connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(connection));
        }
        ++open_;
        lock.unlock();
        // Opening can take a network round trip: others keep leasing meanwhile.
        std::unique_ptr<Connection> connection = factory_();
        if (!connection) {
            lock.lock();
            --open_;
            returned_.notify_one();
            return Lease();
        }
        return Lease(this, std::move(connection));
    }

    // Closes the idle connections; leased ones close when they come back.
    void closeIdle() {
        std::vector<std::unique_ptr<Connection>> closing;
        {
            std::lock_guard lock(mutex_);
            closing.swap(idle_);
            open_ -= closing.size();
        }
        returned_.notify_all();
    }

private:
    void giveBack(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex_);
            if (connection) {
                idle_.push_back(std::move(connection));
            } else {
                --open_;
            }
        }
        returned_.notify_one();
    }

    Factory factory_;
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    size_t open_ = 0;
};

}  // namespace tonkerel::server
