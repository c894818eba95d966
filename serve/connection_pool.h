#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace readout::serve {

// The threads that serve connections, as many as connections are served at once. httplib's own pool queues
// every connection it accepts without bound; this one makes the accepting thread wait until a thread is free,
// so that further connections wait in the kernel's listen backlog and the open connections stay bounded.
// httplib takes its task queue as an implementation of its interface, hence the one subclass here.
class ConnectionPool : public httplib::TaskQueue {
public:
    explicit ConnectionPool(size_t threads);
    void enqueue(std::function<void()> connection) override;
    void shutdown() override;

private:
    void serveConnections();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> waiting_;
    size_t idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace readout::serve
