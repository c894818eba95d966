/*
 * Trains a small convolutional classifier with libtorch and rebuilds it as a Caffe network with
 * the same weights. Samples are kept as byte tensors and become floats batch by batch; each epoch
 * goes through them in a new random order with Adam and then logs the loss and the validation
 * accuracy. The network as it stands after the last epoch is exported, together with the class
 * probabilities it gives for the check inputs. The forward pass and the export spell out the same
 * layers separately, so a change to one must be made in the other.
 */
#include "train_network.h"

#include <torch/torch.h>

#include <iomanip>

namespace readout::train {

namespace {

constexpr int conv1Channels = 8;
constexpr int conv1Kernel = 5;   // 24 -> 20, pooled to 10
constexpr int conv2Channels = 16;
constexpr int conv2Kernel = 3;   // 10 -> 8, pooled to 4
constexpr int poolSize = 2;
// 16 channels of 4 x 4 make 256 values. The 4 is what the kernels and pools above leave of a side
// of 24, so it must change with any of them.
constexpr int flatSize = conv2Channels * 4 * 4;
constexpr int hiddenSize = 64;
constexpr double weightDecay = 1e-4;
constexpr int64_t evaluationChunk = 4096;

struct GlyphNetImpl : torch::nn::Module {
    // register_module is what makes the weights show up in parameters(); a layer left unregistered
    // would never be trained.
    GlyphNetImpl()
        : conv1(register_module("conv1", torch::nn::Conv2d(torch::nn::Conv2dOptions(1, conv1Channels, conv1Kernel)))),
          conv2(register_module("conv2",
                                torch::nn::Conv2d(torch::nn::Conv2dOptions(conv1Channels, conv2Channels, conv2Kernel)))),
          fc1(register_module("fc1", torch::nn::Linear(flatSize, hiddenSize))),
          fc2(register_module("fc2", torch::nn::Linear(hiddenSize, classCount))) {}

    // Returns raw class scores without a softmax, because cross_entropy applies its own. The
    // export adds a softmax layer, and the check probabilities are put through torch::softmax.
    torch::Tensor forward(torch::Tensor x) {
        x = torch::max_pool2d(torch::relu(conv1->forward(x)), poolSize);
        x = torch::max_pool2d(torch::relu(conv2->forward(x)), poolSize);
        // Flattens by channel, then row, then column, the order Caffe's inner product layer uses
        // too, so the weights of fc1 can be exported unchanged.
        x = torch::relu(fc1->forward(x.view({x.size(0), flatSize})));
        return fc2->forward(x);
    }

    torch::nn::Conv2d conv1, conv2;
    torch::nn::Linear fc1, fc2;
};
// Makes GlyphNet a holder with shared ownership, which is why the layers are reached through
// net->.
TORCH_MODULE(GlyphNet);

// The images as bytes; as floats a large harvest would take gigabytes more, so batches are converted one by one.
torch::Tensor pixelsOf(const std::vector<Sample>& samples) {
    torch::Tensor bytes = torch::empty({static_cast<int64_t>(samples.size()), 1, imageSide, imageSide}, torch::kUInt8);
    uint8_t* out = bytes.data_ptr<uint8_t>();
    // The samples are packed end to end, so each must have exactly imageSide * imageSide pixels to
    // stay in line with its label.
    for (const Sample& s : samples) out = std::copy(s.pixels.begin(), s.pixels.end(), out);
    return bytes;
}

// The network's input: pixel v becomes (v - 127.5) / 127.5, as the pipeline's blob does.
torch::Tensor inputsOf(const torch::Tensor& pixels) { return pixels.to(torch::kFloat32).sub_(127.5f).div_(127.5f); }

torch::Tensor labelsOf(const std::vector<Sample>& samples) {
    torch::Tensor labels = torch::empty({static_cast<int64_t>(samples.size())}, torch::kInt64);
    int64_t* out = labels.data_ptr<int64_t>();
    // cross_entropy expects class indices as 64-bit integers.
    for (const Sample& s : samples) *out++ = s.label;
    return labels;
}

caffe::Blob blobOf(const torch::Tensor& tensor) {
    // The values are copied through a raw pointer, which is right only when they lie in memory
    // without gaps. The weight of conv1, of shape 8 x 1 x 5 x 5, gives 200 values.
    const torch::Tensor t = tensor.detach().contiguous();
    caffe::Blob blob;
    for (int64_t d : t.sizes()) blob.shape.push_back(static_cast<int>(d));
    blob.values.assign(t.data_ptr<float>(), t.data_ptr<float>() + t.numel());
    return blob;
}

caffe::Network exportNetwork(GlyphNet& net) {
    caffe::Network n;
    n.name = "readout";
    n.layers.push_back(caffe::inputLayer("data", {1, 1, imageSide, imageSide}));
    n.layers.push_back(caffe::convolutionLayer("conv1", "data", "conv1", conv1Channels, conv1Kernel, 1, 0,
                                               blobOf(net->conv1->weight), blobOf(net->conv1->bias)));
    // Input and output carry the same blob name, so the result replaces the convolution's and
    // pool1 reads the rectified values.
    n.layers.push_back(caffe::reluLayer("relu1", "conv1", "conv1"));
    // Caffe rounds a pooled size up where libtorch rounds it down. The sides pooled here, 20 and
    // 8, are even, so both give 10 and 4; an odd side would make the two networks differ.
    n.layers.push_back(caffe::poolingLayer("pool1", "conv1", "pool1", caffe::PoolMethod::max, poolSize, poolSize));
    n.layers.push_back(caffe::convolutionLayer("conv2", "pool1", "conv2", conv2Channels, conv2Kernel, 1, 0,
                                               blobOf(net->conv2->weight), blobOf(net->conv2->bias)));
    n.layers.push_back(caffe::reluLayer("relu2", "conv2", "conv2"));
    n.layers.push_back(caffe::poolingLayer("pool2", "conv2", "pool2", caffe::PoolMethod::max, poolSize, poolSize));
    n.layers.push_back(caffe::innerProductLayer("fc1", "pool2", "fc1", hiddenSize, blobOf(net->fc1->weight),
                                                blobOf(net->fc1->bias)));
    n.layers.push_back(caffe::reluLayer("relu3", "fc1", "fc1"));
    n.layers.push_back(caffe::innerProductLayer("fc2", "fc1", "fc2", classCount, blobOf(net->fc2->weight),
                                                blobOf(net->fc2->bias)));
    n.layers.push_back(caffe::softmaxLayer("prob", "fc2", "prob"));
    return n;
}

// In chunks: the activations of a whole validation set at once take gigabytes.
double accuracy(GlyphNet& net, const torch::Tensor& pixels, const torch::Tensor& labels) {
    const int64_t count = pixels.size(0);
    // Without validation samples the accuracy is 0 instead of a division by zero.
    if (count == 0) return 0.0;
    torch::NoGradGuard noGrad;
    int64_t right = 0;
    for (int64_t start = 0; start < count; start += evaluationChunk) {
        // The last chunk may be shorter: 10000 samples go through as 4096, 4096 and 1808.
        const int64_t end = std::min(count, start + evaluationChunk);
        const torch::Tensor predicted = net->forward(inputsOf(pixels.slice(0, start, end))).argmax(1);
        right += predicted.eq(labels.slice(0, start, end)).sum().item<int64_t>();
    }
    return static_cast<double>(right) / count;
}

}  // namespace

TrainedNetwork trainNetwork(const std::vector<Sample>& training, const std::vector<Sample>& validation,
                            const std::vector<Sample>& checkInputs, const TrainingOptions& options,
                            std::ostream& log) {
    torch::set_num_threads(options.threads);
    // Must come before the network is created, since its initial weights are drawn from this
    // generator, as are the shuffles later.
    torch::manual_seed(options.seed);
    GlyphNet net;
    const torch::Tensor pixels = pixelsOf(training);
    const torch::Tensor labels = labelsOf(training);
    const torch::Tensor validationPixels = pixelsOf(validation);
    const torch::Tensor validationLabels = labelsOf(validation);

    torch::optim::Adam optimizer(net->parameters(),
                                 torch::optim::AdamOptions(options.learningRate).weight_decay(weightDecay));
    const int64_t count = pixels.size(0);
    // Rounds the batches of an epoch up to count a short last one: 1000 samples in batches of 64
    // make 16 steps, and 10 epochs make 160.
    const int64_t steps = options.epochs * ((count + options.batchSize - 1) / options.batchSize);
    int64_t step = 0;
    for (int epoch = 0; epoch < options.epochs; ++epoch) {
        net->train();
        const torch::Tensor order = torch::randperm(count, torch::kInt64);
        double lossSum = 0.0;
        int64_t batches = 0;
        for (int64_t start = 0; start < count; start += options.batchSize, ++step) {
            // Cosine decay of the learning rate over the whole run.
            const double rate = options.learningRate * 0.5 * (1.0 + std::cos(M_PI * step / std::max<int64_t>(1, steps)));
            // The rate starts at options.learningRate, is half of that midway and comes close to 0
            // at the end. It is set before optimizer.step(), which uses it for this batch.
            for (auto& group : optimizer.param_groups()) static_cast<torch::optim::AdamOptions&>(group.options()).lr(rate);
            const torch::Tensor batch = order.slice(0, start, std::min(count, start + options.batchSize));
            // Gradients add up over backward passes, so those of the previous batch must be
            // cleared.
            optimizer.zero_grad();
            const torch::Tensor loss =
                torch::nn::functional::cross_entropy(net->forward(inputsOf(pixels.index_select(0, batch))),
                                                     labels.index_select(0, batch));
            loss.backward();
            optimizer.step();
            // item() takes out the plain number, so the sum does not keep the batch's graph alive.
            // Each batch counts equally in the logged mean, even a short last one.
            lossSum += loss.item<double>();
            ++batches;
        }
        // These layers behave alike in training and evaluation mode; the switch would matter once
        // dropout or batch normalisation were added.
        net->eval();
        log << "epoch " << epoch + 1 << "/" << options.epochs << "  loss " << std::fixed << std::setprecision(4)
            << lossSum / std::max<int64_t>(1, batches) << "  validation accuracy "
            << accuracy(net, validationPixels, validationLabels) << std::endl;
    }

    TrainedNetwork result;
    result.network = exportNetwork(net);
    torch::NoGradGuard noGrad;
    const torch::Tensor probabilities = torch::softmax(net->forward(inputsOf(pixelsOf(checkInputs))), 1).contiguous();
    for (int64_t i = 0; i < probabilities.size(0); ++i) {
        const float* row = probabilities[i].data_ptr<float>();
        // Copies the row out, as the tensor's memory goes when the function returns. The entries
        // keep the order of checkInputs.
        result.checkProbabilities.emplace_back(row, row + classCount);
    }
    return result;
}

}  // namespace readout::train
