// The project's Caffe writer: files that OpenCV's Caffe importer reads, with the weights they were given.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/dnn.hpp>

#include "caffe/caffe_writer.h"
#include "support/fixture_networks.h"

namespace readout::testing {
namespace {

// The file is opened in binary so that the bytes of the weights reach the comparison untranslated.
// A file that cannot be opened gives an empty string rather than an error, and then shows up as a
// mismatch in the caller.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A 1 x 1 x rows x cols input blob holding `values` row by row.
cv::Mat inputBlob(int rows, int cols, const std::vector<float>& values) {
    const int shape[] = {1, 1, rows, cols};
    cv::Mat blob(4, shape, CV_32F);
    // A newly allocated Mat is continuous, so one linear copy fills the blob in row order. The
    // copy ends where `values` ends, so callers have to pass exactly rows x cols numbers.
    std::copy(values.begin(), values.end(), blob.ptr<float>());
    return blob;
}

// Sends the network through real files and OpenCV's importer, so the result depends on what was
// written and how it is read back, not on the in-memory structure alone. The network must name its
// input blob "data" and its result "prob".
std::vector<float> run(const caffe::Network& network, const cv::Mat& input) {
    const NetworkFiles files = writeTemporaryNetwork(network, "net");
    cv::dnn::Net net = cv::dnn::readNetFromCaffe(files.prototxt, files.weights);
    EXPECT_FALSE(net.empty());
    net.setInput(input, "data");
    const cv::Mat out = net.forward("prob");
    // total() counts elements over all dimensions, so the caller gets a flat list whatever the
    // shape of the output, in a vector that does not depend on `net`.
    return std::vector<float>(out.ptr<float>(), out.ptr<float>() + out.total());
}

TEST(CaffeWriter, WrittenFilesLoadInOpenCV) {
    const caffe::Network network = constantNetwork(7);
    const std::string folder = temporaryFolder();
    const std::string prototxt = folder + "/constant.prototxt";
    const std::string weights = folder + "/constant.caffemodel";
    caffe::writeNetwork(network, prototxt, weights);
    // Both files have to match the in-memory encoders byte for byte, so tests that only call
    // encodeWeights say something about the files as well.
    EXPECT_EQ(contents(prototxt), caffe::describe(network));
    EXPECT_EQ(contents(weights), caffe::encodeWeights(network));

    cv::dnn::Net net = cv::dnn::readNetFromCaffe(prototxt, weights);
    ASSERT_FALSE(net.empty());
    net.setInput(inputBlob(24, 24, std::vector<float>(24 * 24, 0.25f)), "data");
    const cv::Mat out = net.forward("prob");
    ASSERT_EQ(out.total(), static_cast<size_t>(fixtureClasses));
    cv::Point best;
    // minMaxLoc reports a cv::Point for two-dimensional arrays; reshaping to one channel and one
    // row makes best.x the class index.
    cv::minMaxLoc(out.reshape(1, 1), nullptr, nullptr, nullptr, &best);
    EXPECT_EQ(best.x, 7);
    EXPECT_NEAR(out.ptr<float>()[7], 1.0f, 1e-6);
}

TEST(CaffeWriter, WritingAgainReplacesTheFiles) {
    const std::string folder = temporaryFolder();
    const std::string prototxt = folder + "/n.prototxt";
    const std::string weights = folder + "/n.caffemodel";
    // The two networks differ and go to the same paths, so appended output or a leftover tail of
    // the first one would break the comparisons below.
    caffe::writeNetwork(pixelNetwork(3, 4, 1, 2), prototxt, weights);
    caffe::writeNetwork(constantNetwork(5), prototxt, weights);
    EXPECT_EQ(contents(prototxt), caffe::describe(constantNetwork(5)));
    EXPECT_EQ(contents(weights), caffe::encodeWeights(constantNetwork(5)));
}

// data 1x1x3x3 -> conv (2 filters of 2 x 2) -> relu -> max or average pool 2 x 2 -> fc (2) -> softmax.
caffe::Network handNetwork(caffe::PoolMethod pool) {
    caffe::Network network;
    network.name = "hand";
    // The image shrinks from 3 x 3 to 2 x 2 in the convolution (kernel 2, stride 1, no padding)
    // and to 1 x 1 in the pool. That leaves one value per filter, which is why fc takes two
    // inputs.
    network.layers.push_back(caffe::inputLayer("data", {1, 1, 3, 3}));
    // Filter A: [[1, 0], [0, -1]], bias 0. Filter B: [[0, 0.5], [0.5, 0]], bias -2.
    network.layers.push_back(caffe::convolutionLayer("conv", "data", "conv", 2, 2, 1, 0,
                                                     {{2, 1, 2, 2}, {1, 0, 0, -1, 0, 0.5f, 0.5f, 0}},
                                                     {{2}, {0, -2}}));
    network.layers.push_back(caffe::reluLayer("relu", "conv", "relu"));
    network.layers.push_back(caffe::poolingLayer("pool", "relu", "pool", pool, 2, 2));
    // Each row of weights belongs to one output: (1, 0.2) and (0, -0.2). The weight 1 on filter A
    // makes a missing relu visible: with max pooling its -4 would turn output 0 from 1.5 into 0.5
    // - 4 + 1 = -2.5.
    network.layers.push_back(
        caffe::innerProductLayer("fc", "pool", "fc", 2, {{2, 2}, {1, 0.2f, 0, -0.2f}}, {{2}, {0.5f, 0}}));
    network.layers.push_back(caffe::softmaxLayer("prob", "fc", "prob"));
    return network;
}

TEST(CaffeWriter, SmallNetworkComputesTheHandCalculation) {
    // Input [[1, 2, 3], [4, 5, 6], [7, 8, 9]].
    // Filter A at the four positions: 1-5, 2-6, 4-8, 5-9 = -4 each; relu 0; pooled 0.
    // Filter B: (2+4)/2-2 = 1, (3+5)/2-2 = 2, (5+7)/2-2 = 4, (6+8)/2-2 = 5; relu keeps them.
    const cv::Mat input = inputBlob(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    {
        // Max pool: (0, 5). fc: 0.5 + 0.2 x 5 = 1.5 and -0.2 x 5 = -1. Softmax of (1.5, -1).
        const std::vector<float> prob = run(handNetwork(caffe::PoolMethod::max), input);
        ASSERT_EQ(prob.size(), 2u);
        // A softmax of two values depends only on their difference: 1.5 - (-1) = 2.5, so p0 = 1 /
        // (1 + e^-2.5), about 0.924.
        const double p0 = 1.0 / (1.0 + std::exp(-2.5));
        EXPECT_NEAR(prob[0], p0, 1e-6);
        EXPECT_NEAR(prob[1], 1.0 - p0, 1e-6);
    }
    {
        // Average pool: (0, 3). fc: 0.5 + 0.6 = 1.1 and -0.6. Softmax of (1.1, -0.6).
        const std::vector<float> prob = run(handNetwork(caffe::PoolMethod::average), input);
        ASSERT_EQ(prob.size(), 2u);
        // The difference is now 1.1 + 0.6 = 1.7, which gives about 0.846, far enough from the
        // max-pool result to tell the two methods apart.
        const double p0 = 1.0 / (1.0 + std::exp(-1.7));
        EXPECT_NEAR(prob[0], p0, 1e-6);
        EXPECT_NEAR(prob[1], 1.0 - p0, 1e-6);
    }
}

// A plain forward pass for the layer kinds the writer makes, on one image, channels first.
struct Tensor {
    int channels, rows, cols;
    std::vector<double> values;
    // Channel, then row, then column: with 3 x 3 channels, (c 1, y 0, x 2) is element (1 x 3 + 0)
    // x 3 + 2 = 11. softmaxOfInnerProduct relies on this order when it walks `values` linearly.
    // Indices are not checked here.
    double& at(int c, int y, int x) { return values[(c * rows + y) * cols + x]; }
    double at(int c, int y, int x) const { return values[(c * rows + y) * cols + x]; }
};

Tensor convolve(const Tensor& in, const caffe::Blob& weights, const caffe::Blob& bias, int kernel, int stride,
                int pad) {
    const int outputs = weights.shape[0];
    // The integer division drops a last step that does not fit. Side 7 with kernel 3, stride 2 and
    // no padding gives 4 / 2 + 1 = 3; side 6 with kernel 3, stride 1 and padding 1 gives 5 + 1 =
    // 6.
    Tensor out{outputs, (in.rows + 2 * pad - kernel) / stride + 1, (in.cols + 2 * pad - kernel) / stride + 1, {}};
    out.values.assign(static_cast<size_t>(out.channels) * out.rows * out.cols, 0.0);
    for (int o = 0; o < outputs; ++o)
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.cols; ++x) {
                double sum = bias.values[o];
                for (int c = 0; c < in.channels; ++c)
                    for (int ky = 0; ky < kernel; ++ky)
                        for (int kx = 0; kx < kernel; ++kx) {
                            const int sy = y * stride - pad + ky;
                            const int sx = x * stride - pad + kx;
                            // Padding counts as zero, so a position outside the image adds nothing
                            // and can be skipped.
                            if (sy < 0 || sy >= in.rows || sx < 0 || sx >= in.cols) continue;
                            // Weights run by output, input channel, kernel row and kernel column,
                            // and the kernel is applied without flipping. `in.channels` must
                            // therefore equal the second dimension of the weights.
                            sum += weights.values[((o * in.channels + c) * kernel + ky) * kernel + kx] * in.at(c, sy, sx);
                        }
                out.at(o, y, x) = sum;
            }
    return out;
}

Tensor relu(Tensor t) {
    for (double& v : t.values) v = std::max(v, 0.0);
    return t;
}

Tensor pool(const Tensor& in, bool max, int kernel, int stride) {
    // This rounds down, while Caffe's pooling rounds up by default. The two agree only when the
    // stride divides the remainder exactly, as in the configurations below, for example (20 - 2) /
    // 2 = 9, so 10 positions.
    Tensor out{in.channels, (in.rows - kernel) / stride + 1, (in.cols - kernel) / stride + 1, {}};
    out.values.assign(static_cast<size_t>(out.channels) * out.rows * out.cols, 0.0);
    for (int c = 0; c < in.channels; ++c)
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.cols; ++x) {
                double best = -1e300, sum = 0.0;
                for (int ky = 0; ky < kernel; ++ky)
                    for (int kx = 0; kx < kernel; ++kx) {
                        const double v = in.at(c, y * stride + ky, x * stride + kx);
                        best = std::max(best, v);
                        sum += v;
                    }
                out.at(c, y, x) = max ? best : sum / (kernel * kernel);
            }
    return out;
}

std::vector<double> softmaxOfInnerProduct(const Tensor& in, const caffe::Blob& weights, const caffe::Blob& bias) {
    const int outputs = weights.shape[0];
    std::vector<double> logits(outputs);
    for (int o = 0; o < outputs; ++o) {
        double sum = bias.values[o];
        for (size_t i = 0; i < in.values.size(); ++i) sum += weights.values[o * in.values.size() + i] * in.values[i];
        logits[o] = sum;
    }
    const double top = *std::max_element(logits.begin(), logits.end());
    double total = 0.0;
    // Subtracting the largest logit leaves the quotients unchanged and keeps each exponent at or
    // below 0, so exp cannot overflow. The inner assignment stores the exponential in place while
    // it is being summed; the next loop divides by that sum.
    for (double& v : logits) total += (v = std::exp(v - top));
    for (double& v : logits) v /= total;
    return logits;
}

caffe::Blob randomBlob(cv::RNG& rng, std::vector<int> shape, double spread) {
    size_t count = 1;
    for (int d : shape) count *= static_cast<size_t>(d);
    // The element count is taken before `shape` is moved away, so the values match the shape, as
    // encodeWeights requires.
    caffe::Blob blob{std::move(shape), std::vector<float>(count)};
    for (float& v : blob.values) v = static_cast<float>(rng.uniform(-spread, spread));
    return blob;
}

TEST(CaffeWriter, ConvolutionPoolingAndInnerProductFollowCaffesLayout) {
    // A fixed seed repeats the same weights and pixels on each run. The configurations draw from
    // one generator in turn, so inserting one changes the numbers of those after it.
    cv::RNG rng(41);
    const struct {
        int side, filters, kernel, stride, pad, poolKernel, poolStride;
        caffe::PoolMethod method;
    } configs[] = {
        {6, 3, 3, 1, 1, 2, 2, caffe::PoolMethod::max},      // 6x6 -> 6x6 -> 3x3
        {7, 2, 3, 2, 0, 3, 1, caffe::PoolMethod::average},  // 7x7 -> 3x3 -> 1x1
        {24, 4, 5, 1, 0, 2, 2, caffe::PoolMethod::max},     // 24x24 -> 20x20 -> 10x10
        {8, 2, 2, 2, 0, 2, 2, caffe::PoolMethod::average},  // 8x8 -> 4x4 -> 2x2
    };
    for (const auto& c : configs) {
        const caffe::Blob convWeights = randomBlob(rng, {c.filters, 1, c.kernel, c.kernel}, 1.0);
        const caffe::Blob convBias = randomBlob(rng, {c.filters}, 0.5);
        Tensor input{1, c.side, c.side, {}};
        std::vector<float> pixels(c.side * c.side);
        for (float& v : pixels) v = static_cast<float>(rng.uniform(-1.0, 1.0));
        // The reference starts from the same rounded floats that OpenCV receives, so a difference
        // can only arise in the computation.
        input.values.assign(pixels.begin(), pixels.end());
        const Tensor pooled = pool(relu(convolve(input, convWeights, convBias, c.kernel, c.stride, c.pad)),
                                   c.method == caffe::PoolMethod::max, c.poolKernel, c.poolStride);
        // For the first configuration this is 3 filters x 3 x 3 = 27. The random weight for each
        // of these positions makes a different flattening order show up in the result.
        const int flat = static_cast<int>(pooled.values.size());
        const int classes = 5;
        const caffe::Blob fcWeights = randomBlob(rng, {classes, flat}, 0.5);
        const caffe::Blob fcBias = randomBlob(rng, {classes}, 0.5);
        const std::vector<double> expected = softmaxOfInnerProduct(pooled, fcWeights, fcBias);

        caffe::Network network;
        network.name = "layout";
        network.layers.push_back(caffe::inputLayer("data", {1, 1, c.side, c.side}));
        network.layers.push_back(caffe::convolutionLayer("conv", "data", "conv", c.filters, c.kernel, c.stride,
                                                         c.pad, convWeights, convBias));
        network.layers.push_back(caffe::reluLayer("relu", "conv", "relu"));
        network.layers.push_back(caffe::poolingLayer("pool", "relu", "pool", c.method, c.poolKernel, c.poolStride));
        network.layers.push_back(caffe::innerProductLayer("fc", "pool", "fc", classes, fcWeights, fcBias));
        network.layers.push_back(caffe::softmaxLayer("prob", "fc", "prob"));
        const std::vector<float> prob = run(network, inputBlob(c.side, c.side, pixels));
        // Stops the test on a wrong size, so the loop below stays within both vectors.
        ASSERT_EQ(prob.size(), expected.size()) << "side " << c.side;
        for (int k = 0; k < classes; ++k) EXPECT_NEAR(prob[k], expected[k], 1e-5) << "side " << c.side << ", class " << k;
    }
}

TEST(CaffeWriter, UnwritablePathThrows) {
    const caffe::Network network = constantNetwork(1);
    const std::string folder = temporaryFolder();
    const std::string missing = folder + "/no/such/folder";
    // One path is good and the other bad, then the reverse, so opening each of the two files is
    // checked on its own. Missing parent folders must raise an error, not be created.
    EXPECT_THROW(caffe::writeNetwork(network, missing + "/n.prototxt", folder + "/n.caffemodel"), std::runtime_error);
    EXPECT_THROW(caffe::writeNetwork(network, folder + "/m.prototxt", missing + "/m.caffemodel"), std::runtime_error);
    // A folder where the file should be.
    std::filesystem::create_directories(folder + "/taken");
    EXPECT_THROW(caffe::writeNetwork(network, folder + "/taken", folder + "/t.caffemodel"), std::runtime_error);
}

TEST(CaffeWriter, BlobWhoseSizeIsNotItsShapesThrows) {
    caffe::Network network;
    network.name = "bad";
    network.layers.push_back(caffe::inputLayer("data", {1, 1, 4, 4}));
    // Two filters of 1 x 3 x 3 need 18 weights; 17 are given.
    network.layers.push_back(caffe::convolutionLayer("conv", "data", "conv", 2, 3, 1, 0,
                                                     {{2, 1, 3, 3}, std::vector<float>(17, 0.0f)},
                                                     {{2}, {0.0f, 0.0f}}));
    network.layers.push_back(caffe::softmaxLayer("prob", "conv", "prob"));
    const std::string folder = temporaryFolder();
    EXPECT_THROW(caffe::encodeWeights(network), std::runtime_error);
    EXPECT_THROW(caffe::writeNetwork(network, folder + "/b.prototxt", folder + "/b.caffemodel"), std::runtime_error);

    // Repairs the weights first, so that the next throw can only come from the bias. Once both
    // sizes fit, the same network must encode, which shows that the sizes alone caused the errors.
    network.layers[1].blobs[0].values.resize(18);
    network.layers[1].blobs[1].values.resize(3);  // the bias now too long
    EXPECT_THROW(caffe::encodeWeights(network), std::runtime_error);
    network.layers[1].blobs[1].values.resize(2);
    EXPECT_NO_THROW(caffe::encodeWeights(network));
}

}  // namespace
}  // namespace readout::testing
