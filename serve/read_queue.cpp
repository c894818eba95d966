#include "serve/read_queue.h"

#include <algorithm>

namespace readout::serve {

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
    arrived.notify_one();
    return true;
}

std::shared_ptr<ReadJob> ReadQueue::take() {
    std::unique_lock<std::mutex> lock(mutex);
    ++idleTakers;
    arrived.wait(lock, [&] { return closed || !jobs.empty(); });
    --idleTakers;
    if (closed) return nullptr;
    std::shared_ptr<ReadJob> job = jobs.front();
    jobs.pop_front();
    return job;
}

void ReadQueue::close() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        jobs.clear();
    }
    arrived.notify_all();
}

}  // namespace readout::serve
