// serve-load: requests per second and latency of `readout serve` over loopback with 1, 4, 16 and 64 clients, and its
// resident memory (the server and its workers) as a long run of requests goes on; an answer that is not the one its
// photo had when read alone counts as mixed up.
//   serve-load [--workers N] [--requests N] [--seconds S] [--soak N] PHOTO-OR-FOLDER...
// It starts the server itself on 127.0.0.1 and sends nothing anywhere else; every phase stops after its count of
// requests or its time, whichever comes first.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "process_memory.h"
#include "serve/running_server.h"

namespace {

using readout::bench::residentKilobytes;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int clientCounts[] = {1, 4, 16, 64};
constexpr int soakClients = 16;
constexpr int memorySamples = 10;

struct Settings {
    int workers = 4;
    int requests = 2000;    // per client count
    double seconds = 60.0;  // per client count
    int soak = 10000;       // requests of the memory run
    std::vector<std::string> photos;
};

struct Phase {
    std::vector<double> milliseconds;  // of the answers with status 200
    int failed = 0;
    int mixedUp = 0;  // answers with status 200 that are not the photo's answer when read alone
    double seconds = 0.0;
};

bool isImage(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".bmp";
}

std::vector<std::string> photoBytes(const std::vector<std::string>& arguments) {
    std::vector<fs::path> paths;
    for (const std::string& argument : arguments) {
        if (!fs::is_directory(argument)) {
            paths.push_back(argument);
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(argument)) {
            if (entry.is_regular_file() && isImage(entry.path())) paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> photos;
    for (const fs::path& path : paths) {
        std::ifstream file(path, std::ios::binary);
        photos.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return photos;
}

// An answer without its time, which differs from one read of a photo to the next.
std::string withoutTime(const std::string& body) {
    static const std::regex time("\"milliseconds\":[^,}]*");
    return std::regex_replace(body, time, "");
}

// Each client sends the photos in turn, from its own starting point, until the phase has sent its count or run
// out of time. Each answer is held against the photo's answers before: a photo's first answer is its own.
Phase load(const readout::testing::RunningServer& server, const std::vector<std::string>& photos,
           std::vector<std::string>& answers, int clients, int requests, double seconds) {
    Phase phase;
    std::mutex mutex;
    std::atomic<int> next{0};
    const auto started = Clock::now();
    const auto end = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            httplib::Client client = server.client();
            client.set_keep_alive(true);
            for (int i = next++; i < requests && Clock::now() < end; i = next++) {
                const std::string& photo = photos[static_cast<size_t>(i) % photos.size()];
                const auto sent = Clock::now();
                const httplib::Result result = client.Post("/v1/read", photo, "application/octet-stream");
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                const std::lock_guard<std::mutex> lock(mutex);
                if (!result || result->status != 200) {
                    ++phase.failed;
                    continue;
                }
                phase.milliseconds.push_back(ms);
                std::string& known = answers[static_cast<size_t>(i) % photos.size()];
                const std::string answer = withoutTime(result->body);
                if (known.empty()) known = answer;
                else if (known != answer) ++phase.mixedUp;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    phase.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return phase;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

// The server's and its workers' resident memory together, whichever of its threads started them.
long familyResidentKilobytes(int pid) {
    long total = residentKilobytes(pid);
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream children(task.path() / "children");
        for (int child = 0; children >> child;) total += residentKilobytes(child);
    }
    return total;
}

bool parse(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--workers" && hasValue) settings.workers = std::stoi(argv[++i]);
        else if (argument == "--requests" && hasValue) settings.requests = std::stoi(argv[++i]);
        else if (argument == "--seconds" && hasValue) settings.seconds = std::stod(argv[++i]);
        else if (argument == "--soak" && hasValue) settings.soak = std::stoi(argv[++i]);
        else if (argument.rfind("--", 0) == 0) return false;
        else settings.photos.push_back(argument);
    }
    return !settings.photos.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse(argc, argv, settings)) {
        std::fprintf(stderr, "usage: serve-load [--workers N] [--requests N] [--seconds S] [--soak N] PHOTO...\n");
        return 2;
    }
    const std::vector<std::string> photos = photoBytes(settings.photos);
    if (photos.empty()) {
        std::fprintf(stderr, "serve-load: no photos\n");
        return 2;
    }
    readout::testing::RunningServer server({"--workers", std::to_string(settings.workers), "--queue", "64"});
    std::printf("%zu photos, %d workers, %u cores\n\n", photos.size(), settings.workers,
                std::thread::hardware_concurrency());
    std::printf("| clients | requests | failed | mixed up | requests/s | p50 ms | p99 ms |\n"
                "|---|---|---|---|---|---|---|\n");
    // Warms the workers, and gives each photo its answer read alone.
    std::vector<std::string> answers(photos.size());
    load(server, photos, answers, 1, static_cast<int>(photos.size()), settings.seconds);
    for (const int clients : clientCounts) {
        const Phase phase = load(server, photos, answers, clients, settings.requests, settings.seconds);
        std::printf("| %d | %zu | %d | %d | %.1f | %.1f | %.1f |\n", clients, phase.milliseconds.size(), phase.failed,
                    phase.mixedUp, static_cast<double>(phase.milliseconds.size()) / phase.seconds,
                    percentile(phase.milliseconds, 0.50), percentile(phase.milliseconds, 0.99));
        std::fflush(stdout);
    }
    std::printf("\n| requests sent | resident memory, server and workers |\n|---|---|\n");
    std::printf("| 0 | %.1f MB |\n", familyResidentKilobytes(server.pid) / 1024.0);
    const int step = std::max(1, settings.soak / memorySamples);
    for (int sent = 0; sent < settings.soak; sent += step) {
        const Phase phase = load(server, photos, answers, soakClients, step, settings.seconds);
        std::printf("| %d | %.1f MB |%s%s\n", sent + step, familyResidentKilobytes(server.pid) / 1024.0,
                    phase.failed ? " (some failed)" : "", phase.mixedUp ? " (some mixed up)" : "");
        std::fflush(stdout);
    }
    return 0;
}
