/*
 * Carries convolution stages between libtorch and Caffe-style networks in both directions.
 * Building, exporting and loading all walk the same module order (convolution, normalisation,
 * ReLU, optional pool), so a change to the order in sequentialOf must be repeated in appendStages
 * and loadStages. Exported convolutions carry a bias that the libtorch ones lack: it is folded out
 * of the normalisation on export and put back into its shift on loading.
 */
#include "conv_stages.h"

#include <stdexcept>

namespace readout::train {

namespace {

// An OpenCV layer's parameter as a tensor of the shape asked; throws when it has other values.
torch::Tensor parameterOf(const cv::dnn::Net& net, const std::string& layer, int which, at::IntArrayRef shape) {
    // Checked first so that a missing layer gives an error with its name.
    if (net.getLayerId(layer) < 0) throw std::runtime_error("the network has no layer " + layer);
    cv::Mat blob = net.getParam(layer, which);
    int64_t count = 1;
    for (int64_t d : shape) count *= d;
    // Counts are compared, not dimensions, so a bias fits whatever dimensions OpenCV gives its
    // blob, as long as the number of values agrees.
    if (blob.type() != CV_32F || static_cast<int64_t>(blob.total()) != count)
        throw std::runtime_error("layer " + layer + " holds " + std::to_string(blob.total()) + " values in parameter " +
                                 std::to_string(which) + ", not " + std::to_string(count));
    // from_blob reads consecutive floats and does not own them: the blob must be continuous, and
    // the tensor is cloned because the blob ends with this function.
    blob = blob.isContinuous() ? blob : blob.clone();
    return torch::from_blob(blob.ptr<float>(), shape, torch::kFloat32).clone();
}

}  // namespace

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
        // The same epsilon is used when the normalisation is folded; with another one the exported
        // network would drift from the trained one.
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
        // The pool has no weights, but the cursor must step over it or the next stage would take
        // it for its convolution.
        if (s.pool.height > 0) ++module;
        // Normalisation computes weight * (y - mean) / sqrt(var + epsilon) + bias, which is scale
        // * y + (bias - mean * scale). With weight 2, variance 4, mean 3 and bias 0.5, leaving
        // epsilon aside, the scale is 1 and the folded bias is -2.5.
        const torch::Tensor scale = norm->weight / torch::sqrt(norm->running_var + batchNormEpsilon);
        const torch::Tensor weights = conv->weight * scale.view({-1, 1, 1, 1});
        const torch::Tensor bias = norm->bias - norm->running_mean * scale;
        const std::string name = "conv" + std::to_string(i + 1);
        network.layers.push_back(caffe::convolutionLayer(name, top, name, s.outputs, s.kernel, blobOf(weights), blobOf(bias)));
        // The ReLU works in place: its input and output are both the convolution's name, so top
        // stays that name for the pool or the next stage.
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

void loadConvolution(torch::nn::Conv2d& conv, const cv::dnn::Net& net, const std::string& layer) {
    // Copying in place into a parameter that requires gradients throws unless gradient recording
    // is off.
    torch::NoGradGuard noGrad;
    conv->weight.copy_(parameterOf(net, layer, 0, conv->weight.sizes()));
    conv->bias.copy_(parameterOf(net, layer, 1, conv->bias.sizes()));
}

void loadStages(torch::nn::Sequential& modules, const std::vector<ConvStage>& stages, const cv::dnn::Net& net) {
    torch::NoGradGuard noGrad;
    size_t module = 0;
    const auto children = modules->children();
    for (size_t i = 0; i < stages.size(); ++i) {
        auto conv = children[module++]->as<torch::nn::Conv2dImpl>();
        auto norm = children[module++]->as<torch::nn::BatchNorm2dImpl>();
        ++module;  // ReLU
        if (stages[i].pool.height > 0) ++module;
        const std::string name = "conv" + std::to_string(i + 1);
        conv->weight.copy_(parameterOf(net, name, 0, conv->weight.sizes()));
        // The libtorch convolution has no bias of its own, so the loaded one becomes the
        // normalisation's shift.
        norm->bias.copy_(parameterOf(net, name, 1, norm->bias.sizes()));
        norm->weight.fill_(1.0);
        norm->running_mean.zero_();
        // So that the scale appendStages folds, 1 / sqrt(var + epsilon), is 1.
        norm->running_var.fill_(1.0 - batchNormEpsilon);
    }
}

void holdNormalisation(torch::nn::Sequential& modules) {
    // Calling train() on a parent module switches these back to batch statistics, so this has to
    // be called again after it. Scales and shifts still receive gradients in eval mode.
    for (auto& module : modules->children())
        if (auto* norm = module->as<torch::nn::BatchNorm2dImpl>()) norm->eval();
}

}  // namespace readout::train
