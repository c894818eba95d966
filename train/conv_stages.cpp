#include "conv_stages.h"

namespace readout::train {

caffe::Blob blobOf(const torch::Tensor& tensor) {
    const torch::Tensor t = tensor.detach().contiguous().to(torch::kFloat32);
    caffe::Blob blob;
    for (int64_t d : t.sizes()) blob.shape.push_back(static_cast<int>(d));
    blob.values.assign(t.data_ptr<float>(), t.data_ptr<float>() + t.numel());
    return blob;
}

torch::nn::Sequential sequentialOf(const std::vector<ConvStage>& stages) {
    torch::nn::Sequential modules;
    int inputs = 1;
    for (const ConvStage& s : stages) {
        modules->push_back(torch::nn::Conv2d(torch::nn::Conv2dOptions(inputs, s.outputs, {s.kernel.height, s.kernel.width})
                                                 .stride({s.kernel.strideH, s.kernel.strideW})
                                                 .padding({s.kernel.padH, s.kernel.padW})
                                                 .bias(false)));
        modules->push_back(torch::nn::BatchNorm2d(torch::nn::BatchNorm2dOptions(s.outputs).eps(batchNormEpsilon)));
        modules->push_back(torch::nn::ReLU());
        if (s.pool.height > 0)
            modules->push_back(torch::nn::MaxPool2d(
                torch::nn::MaxPool2dOptions({s.pool.height, s.pool.width})
                    .stride({s.pool.strideH, s.pool.strideW})
                    .padding({s.pool.padH, s.pool.padW})));
        inputs = s.outputs;
    }
    return modules;
}

std::string appendStages(caffe::Network& network, const std::vector<ConvStage>& stages, torch::nn::Sequential& modules,
                         const std::string& bottom) {
    torch::NoGradGuard noGrad;
    std::string top = bottom;
    size_t module = 0;
    const auto children = modules->children();
    for (size_t i = 0; i < stages.size(); ++i) {
        const ConvStage& s = stages[i];
        auto conv = children[module++]->as<torch::nn::Conv2dImpl>();
        auto norm = children[module++]->as<torch::nn::BatchNorm2dImpl>();
        ++module;  // ReLU
        if (s.pool.height > 0) ++module;
        const torch::Tensor scale = norm->weight / torch::sqrt(norm->running_var + batchNormEpsilon);
        const torch::Tensor weights = conv->weight * scale.view({-1, 1, 1, 1});
        const torch::Tensor bias = norm->bias - norm->running_mean * scale;
        const std::string name = "conv" + std::to_string(i + 1);
        network.layers.push_back(caffe::convolutionLayer(name, top, name, s.outputs, s.kernel, blobOf(weights), blobOf(bias)));
        network.layers.push_back(caffe::reluLayer("relu" + std::to_string(i + 1), name, name));
        top = name;
        if (s.pool.height > 0) {
            const std::string pool = "pool" + std::to_string(i + 1);
            network.layers.push_back(caffe::poolingLayer(pool, top, pool, caffe::PoolMethod::max, s.pool));
            top = pool;
        }
    }
    return top;
}

}  // namespace readout::train
