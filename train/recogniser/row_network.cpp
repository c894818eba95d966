#include "row_network.h"

#include "row_alphabet.h"
#include "row_input.h"

namespace readout::train {

namespace {

struct Stage {
    int outputs;
    caffe::Kernel2D kernel;
    caffe::Kernel2D pool;  // height 0: no pooling
};

// 32 x W -> 16 x W/2 -> 8 x W/4 -> 4 x W/4 -> 2 x W/4 -> 1 x W/4.
const std::vector<Stage> stages = {
    {16, {3, 3, 1, 1, 1, 1}, {2, 2, 2, 2, 0, 0}},
    {32, {3, 3, 1, 1, 1, 1}, {2, 2, 2, 2, 0, 0}},
    {64, {3, 3, 1, 1, 1, 1}, {2, 1, 2, 1, 0, 0}},
    {64, {3, 3, 1, 1, 1, 1}, {2, 1, 2, 1, 0, 0}},
    {128, {2, 7, 1, 1, 0, 3}, {0, 0, 1, 1, 0, 0}},
};
constexpr double batchNormEpsilon = 1e-5;

static_assert(reader::rowHeight == 32 && reader::rowColumnStride == 4, "the stages fit 32-pixel rows, stride 4");

caffe::Blob blobOf(const torch::Tensor& tensor) {
    const torch::Tensor t = tensor.detach().contiguous().to(torch::kFloat32);
    caffe::Blob blob;
    for (int64_t d : t.sizes()) blob.shape.push_back(static_cast<int>(d));
    blob.values.assign(t.data_ptr<float>(), t.data_ptr<float>() + t.numel());
    return blob;
}

}  // namespace

RowNetImpl::RowNetImpl() {
    int inputs = 1;
    for (const Stage& s : stages) {
        features->push_back(torch::nn::Conv2d(torch::nn::Conv2dOptions(inputs, s.outputs, {s.kernel.height, s.kernel.width})
                                                  .padding({s.kernel.padH, s.kernel.padW})
                                                  .bias(false)));
        features->push_back(torch::nn::BatchNorm2d(torch::nn::BatchNorm2dOptions(s.outputs).eps(batchNormEpsilon)));
        features->push_back(torch::nn::ReLU());
        if (s.pool.height > 0)
            features->push_back(torch::nn::MaxPool2d(
                torch::nn::MaxPool2dOptions({s.pool.height, s.pool.width}).stride({s.pool.strideH, s.pool.strideW})));
        inputs = s.outputs;
    }
    register_module("features", features);
    classes = register_module("classes", torch::nn::Conv2d(torch::nn::Conv2dOptions(inputs, reader::rowClassCount, 1)));
}

torch::Tensor RowNetImpl::forward(torch::Tensor x) { return classes->forward(features->forward(x)); }

caffe::Network exportRowNetwork(RowNet& net) {
    torch::NoGradGuard noGrad;
    caffe::Network n;
    n.name = "row-recogniser";
    // The width is only where a reader starts: rows of any width multiple of the stride are read.
    n.layers.push_back(caffe::inputLayer("data", {1, 1, reader::rowHeight, 128}));
    std::string bottom = "data";
    size_t module = 0;
    const auto children = net->features->children();
    for (size_t i = 0; i < stages.size(); ++i) {
        const Stage& s = stages[i];
        auto conv = children[module++]->as<torch::nn::Conv2dImpl>();
        auto norm = children[module++]->as<torch::nn::BatchNorm2dImpl>();
        ++module;  // ReLU
        if (s.pool.height > 0) ++module;
        const torch::Tensor scale = norm->weight / torch::sqrt(norm->running_var + batchNormEpsilon);
        const torch::Tensor weights = conv->weight * scale.view({-1, 1, 1, 1});
        const torch::Tensor bias = norm->bias - norm->running_mean * scale;
        const std::string name = "conv" + std::to_string(i + 1);
        n.layers.push_back(caffe::convolutionLayer(name, bottom, name, s.outputs, s.kernel, blobOf(weights), blobOf(bias)));
        n.layers.push_back(caffe::reluLayer("relu" + std::to_string(i + 1), name, name));
        bottom = name;
        if (s.pool.height > 0) {
            const std::string pool = "pool" + std::to_string(i + 1);
            n.layers.push_back(caffe::poolingLayer(pool, bottom, pool, caffe::PoolMethod::max, s.pool));
            bottom = pool;
        }
    }
    n.layers.push_back(caffe::convolutionLayer("classes", bottom, "classes", reader::rowClassCount, caffe::Kernel2D{},
                                               blobOf(net->classes->weight), blobOf(net->classes->bias)));
    n.layers.push_back(caffe::softmaxLayer("prob", "classes", "prob"));
    return n;
}

}  // namespace readout::train
