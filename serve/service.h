#pragma once

#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include "serve/label_store.h"
#include "serve/metrics.h"
#include "serve/read_queue.h"
#include "serve/serve_options.h"
#include "serve/worker_set.h"

namespace readout::serve {

// What the routes share: the options, the token, the counts, the queue to the workers and the label store. The
// routes run on the event loop's thread; the workers' dispatchers and the label store's thread hand their results
// back to it.
struct Service {
    Service(const ServeOptions& options, boost::asio::io_context& loop)
        : options(options), loop(loop), queue(static_cast<size_t>(options.queue)) {}

    const ServeOptions& options;
    boost::asio::io_context& loop;
    std::string token;  // "" when none is needed
    Metrics metrics;
    ReadQueue queue;
    WorkerSet workers;
    std::unique_ptr<LabelStore> labels;  // nullptr unless --collect
    boost::asio::thread_pool labelWriter{1};  // the one thread that stores labels, in the order they come
};

}  // namespace readout::serve
