/*
 * Scores a network on held-out scenes by exact match of the whole reading. Each worker reads with
 * its own network and stores an outcome under the scene's index; the outcomes are tallied on one
 * thread afterwards, per kind and in all. The same scenes also go through oracleReading, whose
 * share of exact readings is the ceiling column.
 */
#include "scene_evaluation.h"

#include <iomanip>
#include <map>
#include <vector>

#include <opencv2/dnn.hpp>

#include "api/recognize_image.h"
#include "oracle_reading.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

struct Outcome {
    std::string kind;
    bool read = false;      // the network's reading is exact
    bool readable = false;  // the label-knowing reading is exact
};

struct Tally {
    int scenes = 0, read = 0, readable = 0, readOfReadable = 0;
    void add(const Outcome& o) {
        ++scenes;
        read += o.read;
        readable += o.readable;
        // Counts scenes that both read, so the last column stays within 100 %. Dividing read by
        // readable could exceed it, as the network may read a scene that the label-knowing reading
        // misses.
        readOfReadable += o.read && o.readable;
    }
};

double percent(int part, int whole) { return whole ? 100.0 * part / whole : 0.0; }

void printRow(std::ostream& out, const std::string& name, const Tally& t) {
    out << std::left << std::setw(26) << name << std::right << std::setw(7) << t.scenes << std::fixed
        << std::setprecision(1) << std::setw(9) << percent(t.read, t.scenes) << std::setw(10)
        << percent(t.readable, t.scenes) << std::setw(12) << percent(t.readOfReadable, t.readable) << "\n";
}

}  // namespace

double evaluateScenes(int count, uint64_t seed, const std::string& modelPrefix, int threads, std::ostream& out) {
    // One network per worker, because a forward pass changes the network's internal state.
    std::vector<cv::dnn::Net> nets;
    for (int w = 0; w < threads; ++w) {
        nets.push_back(cv::dnn::readNetFromCaffe(modelPrefix + ".prototxt", modelPrefix + ".caffemodel"));
    }
    std::vector<Outcome> outcomes(count);
    forEachIndex(0, count, threads, [&](int index, int worker) {
        const Scene scene = streamScene(seed, SceneStream::heldOut, index);
        cv::Mat image = scene.image.clone();
        outcomes[index] = {scene.kind, recognizeImage(image, nets[worker]) == scene.reading,
                           oracleReading(scene) == scene.reading};
    });
    std::map<std::string, Tally> byKind;
    Tally all;
    for (const Outcome& o : outcomes) {
        byKind[o.kind].add(o);
        all.add(o);
    }
    out << std::left << std::setw(26) << "kind" << std::right << std::setw(7) << "scenes" << std::setw(9)
        << "exact%" << std::setw(10) << "ceiling%" << std::setw(12) << "of ceiling%" << "\n";
    for (const auto& [kind, tally] : byKind) printRow(out, kind, tally);
    printRow(out, "all", all);
    // With count 0 this is 0, as percent guards the division.
    return percent(all.read, all.scenes) / 100.0;
}

}  // namespace readout::train
