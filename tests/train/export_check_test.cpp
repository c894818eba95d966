/*
 * Trains a very small network on random pixels and checks that the exported form behaves as the
 * trained one. Samples and training both run from explicit seeds, so a test can repeat a run
 * exactly or change one seed alone. The exported network is loaded through OpenCV and its outputs
 * are compared with the probabilities recorded during training. A deliberately altered export
 * shows that the comparison can fail.
 */
#include "export_check.h"

#include <gtest/gtest.h>

#include <sstream>

#include "random_source.h"
#include "train_network.h"

namespace readout::train {
namespace {

// Labels cycle through the classes and each sample has a scene number of its own, so no two
// samples count as the same scene. The pixels carry no pattern to learn; the tests need only
// repeatable numbers.
std::vector<Sample> randomSamples(int count, uint64_t seed) {
    RandomSource random(seed);
    std::vector<Sample> samples(count);
    for (int i = 0; i < count; ++i) {
        for (uint8_t& p : samples[i].pixels) p = static_cast<uint8_t>(random.integer(0, 255));
        samples[i].label = i % classCount;
        samples[i].source = SampleSource::glyph;
        samples[i].scene = i;
    }
    return samples;
}

// The same samples fill all three sets, since accuracy is of no interest here. One thread keeps
// the order of floating-point sums fixed, which the byte-for-byte comparison of weights relies on.
TrainedNetwork trainTiny(const std::vector<Sample>& samples, uint64_t seed) {
    TrainingOptions options;
    options.epochs = 1;
    options.batchSize = 16;
    options.seed = seed;
    options.threads = 1;
    std::ostringstream log;
    return trainNetwork(samples, samples, samples, options, log);
}

TEST(ExportCheck, OpenCVReadsTheExportAsLibtorchComputesIt) {
    const std::vector<Sample> samples = randomSamples(48, 5);
    const TrainedNetwork trained = trainTiny(samples, 3);
    cv::dnn::Net net = loadWithOpenCV(trained.network);
    EXPECT_LE(largestOutputDifference(net, samples, trained.checkProbabilities), 1e-5);
}

TEST(ExportCheck, CatchesAnExportThatDiffers) {
    const std::vector<Sample> samples = randomSamples(48, 5);
    TrainedNetwork trained = trainTiny(samples, 3);
    // Swapping two output rows of the last layer changes which class gets which score.
    for (caffe::Layer& layer : trained.network.layers) {
        if (layer.name != "fc2") continue;
        std::vector<float>& bias = layer.blobs[1].values;
        std::swap(bias[0], bias[noCharacterClass]);
        // After a single epoch the two biases may be nearly equal, and swapping them alone could
        // change too little. The added 3 moves one class's score far enough to pass the 1e-3
        // limit.
        bias[0] += 3.0f;
    }
    cv::dnn::Net net = loadWithOpenCV(trained.network);
    EXPECT_GT(largestOutputDifference(net, samples, trained.checkProbabilities), 1e-3);
}

// The samples are the same in all three runs, so only the training seed can make the weights
// differ.
TEST(TrainNetwork, IsRepeatableForARandomSeed) {
    const std::vector<Sample> samples = randomSamples(48, 9);
    const TrainedNetwork first = trainTiny(samples, 11);
    const TrainedNetwork again = trainTiny(samples, 11);
    const TrainedNetwork other = trainTiny(samples, 12);
    EXPECT_EQ(caffe::encodeWeights(first.network), caffe::encodeWeights(again.network));
    EXPECT_NE(caffe::encodeWeights(first.network), caffe::encodeWeights(other.network));
}

}  // namespace
}  // namespace readout::train
