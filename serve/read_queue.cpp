#include "serve/read_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace readout::serve {

namespace {

// Enough wake-ups for every taker there will ever be.
constexpr uint64_t closingCount = uint64_t{1} << 40;
constexpr short hangUps = POLLRDHUP | POLLHUP | POLLERR | POLLNVAL;

void signal(int arrivals, uint64_t count) {
    while (::write(arrivals, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

}  // namespace

ReadQueue::ReadQueue(size_t capacity) : capacity(capacity) {
    // A semaphore: each job offered wakes one read of it, so that no job waits while a taker sleeps.
    arrivals = ::eventfd(0, EFD_SEMAPHORE | EFD_NONBLOCK | EFD_CLOEXEC);
    if (arrivals < 0) throw std::runtime_error("cannot make the read queue's eventfd");
}

ReadQueue::~ReadQueue() { ::close(arrivals); }

bool ReadQueue::offer(const std::shared_ptr<ReadJob>& job) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // A job past its deadline has been answered already; it must not keep a living request out.
        const Clock::time_point now = Clock::now();
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [&](const auto& waiting) { return waiting->deadline <= now; }),
                   jobs.end());
        if (closed || jobs.size() >= capacity + idleTakers) return false;
        jobs.push_back(job);
    }
    signal(arrivals, 1);
    return true;
}

Taken ReadQueue::take(int watchedSocket) {
    std::unique_lock<std::mutex> lock(mutex);
    ++idleTakers;
    Taken taken;
    while (!closed && jobs.empty()) {
        lock.unlock();
        pollfd ready[2] = {{arrivals, POLLIN, 0}, {watchedSocket, POLLRDHUP, 0}};
        const int events = ::poll(ready, 2, -1);
        lock.lock();
        if (events < 0) continue;  // interrupted
        if (ready[1].revents & hangUps) {
            taken.hungUp = true;
            break;
        }
        // Another taker may have had this wake-up's job: the loop looks again.
        uint64_t count = 0;
        if (ready[0].revents & POLLIN) (void)::read(arrivals, &count, sizeof count);
    }
    --idleTakers;
    if (!closed && !taken.hungUp) {
        taken.job = jobs.front();
        jobs.pop_front();
    }
    return taken;
}

void ReadQueue::close() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        jobs.clear();
    }
    signal(arrivals, closingCount);
}

}  // namespace readout::serve
