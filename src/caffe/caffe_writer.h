#pragma once

#include <string>
#include <vector>

namespace readout::caffe {

// A parameter tensor: its shape and its values in row-major order.
struct Blob {
    std::vector<int> shape;
    std::vector<float> values;
};

struct Layer {
    std::string name;
    std::string type;
    std::vector<std::string> bottoms;
    std::vector<std::string> tops;
    std::string parameters;  // the layer's parameter block in Caffe's text format, or ""
    std::vector<Blob> blobs;
};

struct Network {
    std::string name;
    std::vector<Layer> layers;
};

enum class PoolMethod { max, average };

// A kernel that need not be square: its size, stride and padding along the rows (h) and the columns (w).
struct Kernel2D {
    int height = 1, width = 1;
    int strideH = 1, strideW = 1;
    int padH = 0, padW = 0;
};

Layer inputLayer(const std::string& top, const std::vector<int>& shape);
// weights: outputs x inputs x kernel x kernel; bias: outputs.
Layer convolutionLayer(const std::string& name, const std::string& bottom, const std::string& top, int outputs,
                       int kernel, int stride, int pad, Blob weights, Blob bias);
// The same with a kernel of its own height and width.
Layer convolutionLayer(const std::string& name, const std::string& bottom, const std::string& top, int outputs,
                       const Kernel2D& kernel, Blob weights, Blob bias);
Layer poolingLayer(const std::string& name, const std::string& bottom, const std::string& top, PoolMethod method,
                   const Kernel2D& kernel);
Layer poolingLayer(const std::string& name, const std::string& bottom, const std::string& top, PoolMethod method,
                   int kernel, int stride);
// weights: outputs x inputs (the bottom flattened); bias: outputs.
Layer innerProductLayer(const std::string& name, const std::string& bottom, const std::string& top, int outputs,
                        Blob weights, Blob bias);
Layer reluLayer(const std::string& name, const std::string& bottom, const std::string& top);
Layer softmaxLayer(const std::string& name, const std::string& bottom, const std::string& top);

// The network description, in Caffe's text format.
std::string describe(const Network& network);
// The trained weights, in Caffe's binary format: each layer's name, type and blobs.
std::string encodeWeights(const Network& network);
// Writes both files; throws std::runtime_error when a file cannot be written or a blob's size is not its shape's.
void writeNetwork(const Network& network, const std::string& prototxtPath, const std::string& weightsPath);

}  // namespace readout::caffe
