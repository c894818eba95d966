/*
 * Hands accepted connections to a fixed set of threads. One mutex guards the queue, the idle count
 * and the stop flag, and one condition variable serves both sides, hence notify_all throughout.
 */
#include "serve/connection_pool.h"

namespace readout::serve {

ConnectionPool::ConnectionPool(size_t threads) {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { serveConnections(); });
}

void ConnectionPool::enqueue(std::function<void()> connection) {
    std::unique_lock<std::mutex> lock(mutex_);
    // With two idle threads and one connection waiting another is taken; with two waiting the
    // caller blocks.
    changed_.wait(lock, [&] { return stopping_ || waiting_.size() < idle_; });
    waiting_.push_back(std::move(connection));
    changed_.notify_all();
}

void ConnectionPool::shutdown() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void ConnectionPool::serveConnections() {
    for (;;) {
        std::function<void()> connection;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++idle_;
            // A thread gone idle may let a blocked enqueue proceed.
            changed_.notify_all();
            changed_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
            --idle_;
            // Empty here means stopping: what is queued is served first.
            if (waiting_.empty()) return;
            connection = std::move(waiting_.front());
            waiting_.pop_front();
        }
        connection();
    }
}

}  // namespace readout::serve
