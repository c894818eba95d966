#include "network/read_caffe_network.h"

#include <mutex>

#include <opencv2/dnn/all_layers.hpp>
#include <opencv2/dnn/layer.hpp>

namespace readout::network {

namespace {

// OpenCV sizes an InnerProduct's rows by dividing its weights by num_output unchecked.
cv::Ptr<cv::dnn::Layer> checkedInnerProduct(cv::dnn::LayerParams& params) {
    if (params.get<int>("num_output", 0) <= 0)
        CV_Error(cv::Error::StsBadArg, "InnerProduct layer \"" + params.name + "\": num_output must be positive");
    return cv::dnn::InnerProductLayer::create(params);
}

// Process-wide and once: the checked constructor only refuses what would otherwise stop the process.
void registerCheckedLayers() {
    static std::once_flag registered;
    std::call_once(registered, [] { cv::dnn::LayerFactory::registerLayer("InnerProduct", checkedInnerProduct); });
}

}  // namespace

cv::dnn::Net readCaffeNetwork(const std::string& descriptionPath, const std::string& weightsPath) {
    registerCheckedLayers();
    return cv::dnn::readNetFromCaffe(descriptionPath, weightsPath);
}

}  // namespace readout::network
