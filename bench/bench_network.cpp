/*
 * Settles which network a measurement runs and loads it. Paths given by the caller win, then the
 * shipped pair when both of its files exist, and last a generated fixture, remembered per class so
 * that repeated calls share its files.
 */
#include "bench_network.h"

#include <filesystem>
#include <map>

#include "support/fixture_networks.h"

namespace readout::bench {

namespace {

const std::string shippedPrototxt = std::string(READOUT_MODELS_DIR) + "/readout.prototxt";
const std::string shippedWeights = std::string(READOUT_MODELS_DIR) + "/readout.caffemodel";

}  // namespace

NetworkChoice chooseNetwork(int fallbackClass) {
    if (std::filesystem::exists(shippedPrototxt) && std::filesystem::exists(shippedWeights)) {
        return {shippedPrototxt, shippedWeights, "models/readout (trained)"};
    }
    static std::map<int, NetworkChoice> written;  // one pair of files per fixture and process
    // Unlocked, so calls must come from one thread.
    auto it = written.find(fallbackClass);
    if (it == written.end()) {
        const testing::NetworkFiles files =
            testing::writeTemporaryNetwork(testing::constantNetwork(fallbackClass), "constant");
        const std::string name = "constantNetwork(" + std::to_string(fallbackClass) + ") fixture";
        it = written.emplace(fallbackClass, NetworkChoice{files.prototxt, files.weights, name}).first;
    }
    return it->second;
}

NetworkChoice chooseNetwork(const std::string& prototxt, const std::string& weights, int fallbackClass) {
    // One path alone is not enough: when either is empty, both are passed over for the fallback.
    if (!prototxt.empty() && !weights.empty()) return {prototxt, weights, prototxt};
    return chooseNetwork(fallbackClass);
}

cv::dnn::Net loadChosen(const NetworkChoice& choice) { return cv::dnn::readNetFromCaffe(choice.prototxt, choice.weights); }

}  // namespace readout::bench
