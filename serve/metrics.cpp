/*
 * Keeps the server's counters and writes them out as Prometheus text. The count functions each
 * change a shared Metrics under its mutex, and prometheusText holds that same mutex for the whole
 * page, so the numbers on one page agree with each other. The two worker figures are not kept in
 * Metrics but passed in by the caller. The mutex is not recursive: calling a count function with
 * it already held would deadlock.
 */
#include "serve/metrics.h"

#include <cstdio>

namespace readout::serve {

namespace {

// Upper bounds of the latency buckets, in seconds: from a small photo's read to the default time limit.
constexpr std::array<double, 11> latencyBounds = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.5, 5.0, 10.0};

// Six significant digits without trailing zeros: 0.005 gives "0.005" and 10.0 gives "10". A large
// sum is rounded, so 1234567.8 is written as 1.23457e+06.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string family(const char* name, const char* type, const char* help) {
    return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

}  // namespace

void countResponse(Metrics& metrics, int status) {
    const std::lock_guard<std::mutex> lock(metrics.mutex);
    // The first response with a status creates its entry at zero, so a status never sent has no
    // line in the output.
    ++metrics.responsesByStatus[status];
}

void countImageRead(Metrics& metrics, host::Engine engine) {
    const std::lock_guard<std::mutex> lock(metrics.mutex);
    ++metrics.imagesReadByEngine[static_cast<size_t>(engine)];
}

void countReadLatency(Metrics& metrics, double seconds) {
    const std::lock_guard<std::mutex> lock(metrics.mutex);
    // Finds the first bound not below the time: 0.03 s passes 0.005, 0.01 and 0.025 and lands in
    // bucket 3, whose bound is 0.05. A time equal to a bound stays in that bound's bucket, as the
    // label le (less or equal) wants. Beyond 10 s the index is 11, the extra slot for +Inf.
    size_t bucket = 0;
    while (bucket < latencyBounds.size() && seconds > latencyBounds[bucket]) ++bucket;
    ++metrics.readLatencyBuckets[bucket];
    metrics.readSecondsSum += seconds;
    ++metrics.readCount;
}

void countReadStarted(Metrics& metrics) {
    const std::lock_guard<std::mutex> lock(metrics.mutex);
    ++metrics.readsInProgress;
}

void countReadFinished(Metrics& metrics) {
    const std::lock_guard<std::mutex> lock(metrics.mutex);
    --metrics.readsInProgress;
}

std::string prometheusText(Metrics& metrics, int workersAlive, unsigned long long workersReplaced) {
    const std::lock_guard<std::mutex> lock(metrics.mutex);
    std::string text = family("readout_http_requests_total", "counter", "HTTP responses sent, by status code.");
    for (const auto& [status, count] : metrics.responsesByStatus) {
        text += "readout_http_requests_total{code=\"" + std::to_string(status) + "\"} " + std::to_string(count) + "\n";
    }
    text += family("readout_read_duration_seconds", "histogram",
                   "Time to answer POST /v1/read once its body was received.");
    // Buckets are stored apart but Prometheus wants them cumulative: stored counts 2, 1, 0 are
    // written as 2, 3, 3. The +Inf line therefore equals readCount, which is raised under the same
    // lock as the buckets.
    unsigned long long cumulative = 0;
    for (size_t b = 0; b < metrics.readLatencyBuckets.size(); ++b) {
        cumulative += metrics.readLatencyBuckets[b];
        const std::string bound = b < latencyBounds.size() ? number(latencyBounds[b]) : "+Inf";
        text += "readout_read_duration_seconds_bucket{le=\"" + bound + "\"} " + std::to_string(cumulative) + "\n";
    }
    text += "readout_read_duration_seconds_sum " + number(metrics.readSecondsSum) + "\n";
    text += "readout_read_duration_seconds_count " + std::to_string(metrics.readCount) + "\n";
    text += family("readout_images_read_total", "counter", "Images read to an answer, by engine.");
    for (const host::Engine engine : host::allEngines) {
        text += "readout_images_read_total{engine=\"" + host::engineName(engine) + "\"} " +
                std::to_string(metrics.imagesReadByEngine[static_cast<size_t>(engine)]) + "\n";
    }
    text += family("readout_reads_in_progress", "gauge", "Images a worker is reading now.");
    text += "readout_reads_in_progress " + std::to_string(metrics.readsInProgress) + "\n";
    text += family("readout_workers_alive", "gauge", "Worker processes able to read.");
    text += "readout_workers_alive " + std::to_string(workersAlive) + "\n";
    text += family("readout_workers_replaced_total", "counter",
                   "Worker processes stopped, having died or read for longer than the time limit, and started anew.");
    text += "readout_workers_replaced_total " + std::to_string(workersReplaced) + "\n";
    return text;
}

}  // namespace readout::serve
