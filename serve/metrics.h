#pragma once

#include <array>
#include <map>
#include <mutex>
#include <string>

#include "host/engine.h"

namespace readout::serve {

// What /metrics reports, counted as the server runs.
struct Metrics {
    std::mutex mutex;
    std::map<int, unsigned long long> responsesByStatus;
    std::array<unsigned long long, 3> imagesReadByEngine{};  // indexed by cli::Engine
    std::array<unsigned long long, 12> readLatencyBuckets{};  // one per bound, the last for +Inf
    double readSecondsSum = 0.0;
    unsigned long long readCount = 0;
    int readsInProgress = 0;
};

void countResponse(Metrics& metrics, int status);
void countImageRead(Metrics& metrics, host::Engine engine);
void countReadLatency(Metrics& metrics, double seconds);
void countReadStarted(Metrics& metrics);
void countReadFinished(Metrics& metrics);

// The Prometheus text exposition of the counts, with the workers ready and those replaced so far.
std::string prometheusText(Metrics& metrics, int workersAlive, unsigned long long workersReplaced);

}  // namespace readout::serve
