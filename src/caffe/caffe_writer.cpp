/*
 * Builds the layers of a Caffe network in memory and serialises the network twice, as text for its
 * structure and as protobuf bytes for its weights. The layer builders fill in names, connections,
 * a ready-made parameter text and blobs. The text output leaves out the blobs, and the binary
 * output leaves out connections and parameters, so a loader needs both and the layer names must
 * agree between them. The binary form is built from the inside out, because each nested message is
 * preceded by its length in bytes.
 */
#include "caffe/caffe_writer.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace readout::caffe {

namespace {

// Field numbers of Caffe's message definitions.
constexpr int netNameField = 1;
constexpr int netLayerField = 100;
constexpr int layerNameField = 1;
constexpr int layerTypeField = 2;
constexpr int layerBlobsField = 7;
constexpr int blobDataField = 5;
constexpr int blobShapeField = 7;
constexpr int shapeDimField = 1;

// Protobuf's length-delimited wire type: a key, a byte count, then the bytes. Strings, nested
// messages and packed arrays share it, so no other type is needed here.
constexpr int lengthWire = 2;

// Writes seven bits per byte, lowest first, with the high bit set on every byte but the last: 300
// becomes 0xAC 0x02. Zero still takes one byte.
void putVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// The wire type fills the low three bits below the field number: field 100 with wire type 2 gives
// 802, which itself takes two bytes.
void putKey(std::string& out, int field, int wire) { putVarint(out, (static_cast<uint64_t>(field) << 3) | wire); }

void putBytes(std::string& out, int field, const std::string& bytes) {
    putKey(out, field, lengthWire);
    putVarint(out, bytes.size());
    out += bytes;
}

std::string encodeBlob(const Blob& blob) {
    size_t count = 1;
    // The product starts at 1, so a blob with an empty shape must hold exactly one value.
    for (int d : blob.shape) count *= static_cast<size_t>(d);
    if (count != blob.values.size()) throw std::runtime_error("blob values do not match its shape");

    std::string dims;
    // The dimensions are packed: their varints follow one another under a single key instead of
    // each having its own.
    for (int d : blob.shape) putVarint(dims, static_cast<uint64_t>(static_cast<int64_t>(d)));
    std::string shape;
    putBytes(shape, shapeDimField, dims);

    std::string data(blob.values.size() * sizeof(float), '\0');
    std::memcpy(data.data(), blob.values.data(), data.size());  // little-endian, as the format stores floats

    std::string out;
    putBytes(out, blobShapeField, shape);
    putBytes(out, blobDataField, data);
    return out;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// An empty bottom means a layer without input, as inputLayer needs; the top is added in either
// case.
Layer makeLayer(const std::string& name, const std::string& type, const std::string& bottom, const std::string& top) {
    Layer layer;
    layer.name = name;
    layer.type = type;
    if (!bottom.empty()) layer.bottoms.push_back(bottom);
    layer.tops.push_back(top);
    return layer;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Tested once after close: a failed open or write leaves the stream failed, and close flushes
    // the buffer, so an error that shows only then is caught too.
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// The layer takes the name of its top. A shape of 1, 1, 24, 24 gives "input_param { shape { dim: 1
// dim: 1 dim: 24 dim: 24 } }".
Layer inputLayer(const std::string& top, const std::vector<int>& shape) {
    Layer layer = makeLayer(top, "Input", "", top);
    std::ostringstream p;
    p << "input_param { shape {";
    for (int d : shape) p << " dim: " << d;
    p << " } }";
    layer.parameters = p.str();
    return layer;
}

Layer convolutionLayer(const std::string& name, const std::string& bottom, const std::string& top, int outputs,
                       int kernel, int stride, int pad, Blob weights, Blob bias) {
    Layer layer = makeLayer(name, "Convolution", bottom, top);
    std::ostringstream p;
    p << "convolution_param { num_output: " << outputs << " kernel_size: " << kernel << " stride: " << stride
      << " pad: " << pad << " }";
    layer.parameters = p.str();
    // Caffe tells a layer's blobs apart by position, so the weights must come before the bias.
    layer.blobs = {std::move(weights), std::move(bias)};
    return layer;
}

namespace {

// Shared by convolution and pooling, whose parameter blocks use the same field names for height
// and width.
std::string kernelParameters(const Kernel2D& k) {
    std::ostringstream p;
    p << "kernel_h: " << k.height << " kernel_w: " << k.width << " stride_h: " << k.strideH
      << " stride_w: " << k.strideW << " pad_h: " << k.padH << " pad_w: " << k.padW;
    return p.str();
}

}  // namespace

Layer convolutionLayer(const std::string& name, const std::string& bottom, const std::string& top, int outputs,
                       const Kernel2D& kernel, Blob weights, Blob bias) {
    Layer layer = makeLayer(name, "Convolution", bottom, top);
    layer.parameters =
        "convolution_param { num_output: " + std::to_string(outputs) + " " + kernelParameters(kernel) + " }";
    layer.blobs = {std::move(weights), std::move(bias)};
    return layer;
}

Layer poolingLayer(const std::string& name, const std::string& bottom, const std::string& top, PoolMethod method,
                   const Kernel2D& kernel) {
    Layer layer = makeLayer(name, "Pooling", bottom, top);
    layer.parameters = std::string("pooling_param { pool: ") + (method == PoolMethod::max ? "MAX" : "AVE") + " " +
                       kernelParameters(kernel) + " }";
    return layer;
}

Layer poolingLayer(const std::string& name, const std::string& bottom, const std::string& top, PoolMethod method,
                   int kernel, int stride) {
    Layer layer = makeLayer(name, "Pooling", bottom, top);
    std::ostringstream p;
    p << "pooling_param { pool: " << (method == PoolMethod::max ? "MAX" : "AVE") << " kernel_size: " << kernel
      << " stride: " << stride << " }";
    layer.parameters = p.str();
    return layer;
}

Layer innerProductLayer(const std::string& name, const std::string& bottom, const std::string& top, int outputs,
                        Blob weights, Blob bias) {
    Layer layer = makeLayer(name, "InnerProduct", bottom, top);
    layer.parameters = "inner_product_param { num_output: " + std::to_string(outputs) + " }";
    layer.blobs = {std::move(weights), std::move(bias)};
    return layer;
}

// Carries no parameters or blobs. Giving the same name as bottom and top makes Caffe apply it in
// place.
Layer reluLayer(const std::string& name, const std::string& bottom, const std::string& top) {
    return makeLayer(name, "ReLU", bottom, top);
}

Layer softmaxLayer(const std::string& name, const std::string& bottom, const std::string& top) {
    return makeLayer(name, "Softmax", bottom, top);
}

std::string describe(const Network& network) {
    std::ostringstream out;
    out << "name: " << quoted(network.name) << "\n";
    for (const Layer& layer : network.layers) {
        out << "layer {\n  name: " << quoted(layer.name) << "\n  type: " << quoted(layer.type) << "\n";
        for (const auto& b : layer.bottoms) out << "  bottom: " << quoted(b) << "\n";
        for (const auto& t : layer.tops) out << "  top: " << quoted(t) << "\n";
        if (!layer.parameters.empty()) out << "  " << layer.parameters << "\n";
        out << "}\n";
    }
    return out.str();
}

std::string encodeWeights(const Network& network) {
    std::string out;
    putBytes(out, netNameField, network.name);
    for (const Layer& layer : network.layers) {
        std::string encoded;
        putBytes(encoded, layerNameField, layer.name);
        putBytes(encoded, layerTypeField, layer.type);
        // A repeated field is written as one entry per blob, so their order in the layer is the
        // order a loader sees.
        for (const Blob& blob : layer.blobs) putBytes(encoded, layerBlobsField, encodeBlob(blob));
        putBytes(out, netLayerField, encoded);
    }
    return out;
}

void writeNetwork(const Network& network, const std::string& prototxtPath, const std::string& weightsPath) {
    // Encoded before either file is opened, so a blob that does not match its shape throws without
    // truncating existing files. If the second write fails, the new description is already in
    // place.
    const std::string weights = encodeWeights(network);
    writeFile(prototxtPath, describe(network));
    writeFile(weightsPath, weights);
}

}  // namespace readout::caffe
