// Soak: many ocrInit and ocrPredict calls in one process, with the resident memory at checkpoints, to show that
// nothing grows. readout_soak PROTOTXT WEIGHTS IMAGE... [--predicts N] [--inits N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "readout.h"

namespace {

constexpr int defaultPredicts = 5000;
constexpr int defaultInits = 300;
constexpr int checkpoints = 5;

// Finds the VmRSS line of the process status; atol skips the blanks after the six characters of
// the label and stops at the unit. Gives -1 where there is no such line, for example on a system
// without /proc.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    int predicts = defaultPredicts;
    int inits = defaultInits;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--predicts") == 0 && i + 1 < argc) {
            predicts = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--inits") == 0 && i + 1 < argc) {
            inits = std::atoi(argv[++i]);
        } else {
            paths.push_back(argv[i]);
        }
    }
    // Two model paths and at least one image: the loop below takes an index modulo images.size(),
    // which must not be zero.
    if (paths.size() < 3) {
        std::cerr << "usage: readout_soak PROTOTXT WEIGHTS IMAGE... [--predicts N] [--inits N]\n";
        return 2;
    }
    const std::string prototxt = paths[0];
    const std::string weights = paths[1];
    std::vector<std::vector<unsigned char>> images;
    for (size_t i = 2; i < paths.size(); ++i) images.push_back(readFile(paths[i]));

    if (!ocrInit(prototxt.c_str(), weights.c_str())) {
        std::cerr << "cannot load the network\n";
        return 1;
    }
    char text[256];
    // One round first, so that every lazily made buffer of the image and network libraries exists.
    for (const auto& image : images) ocrPredict(image.data(), static_cast<int>(image.size()), text, sizeof text);
    // The baseline is taken after the warm-up, so one-time allocations do not count as growth.
    const long start = residentKilobytes();
    std::printf("resident after warm-up: %ld kB\n", start);

    for (int c = 1; c <= checkpoints; ++c) {
        // Integer division sets the calls per checkpoint: 5000 predicts give 1000 each, while 7
        // would give 1 each and 5 in all.
        for (int i = 0; i < predicts / checkpoints; ++i) {
            const auto& image = images[i % images.size()];
            ocrPredict(image.data(), static_cast<int>(image.size()), text, sizeof text);
        }
        for (int i = 0; i < inits / checkpoints; ++i) {
            ocrInit(prototxt.c_str(), weights.c_str());
            // A path meant not to exist takes ocrInit through its failing route too, so memory
            // lost there would also show up.
            ocrInit("/nonexistent.prototxt", weights.c_str());
        }
        // Counts come from the same divisions as the loops, so they match the calls made since the
        // warm-up. Each init round makes two calls: by default the first checkpoint reports 2 * 60
        // = 120.
        std::printf("after %d ocrPredict and %d ocrInit calls: %ld kB\n", c * (predicts / checkpoints),
                    c * 2 * (inits / checkpoints), residentKilobytes());
    }
    // Growth is only printed; the exit code is 0 whatever its size.
    std::printf("growth: %ld kB\n", residentKilobytes() - start);
    return 0;
}
