/*
 * Loads a two-file Caffe network, turning failures into messages that name the file.
 * readModelNetwork checks both paths with readableFile, then parses, then refuses a network
 * without layers. The first failure ends it.
 */
#include "model_file.h"

#include <fstream>
#include <sys/stat.h>

#include "network/read_caffe_network.h"

namespace readout::reader {

bool readableFile(const std::string& path, std::string& why) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        why = "no such file";
        return false;
    }
    // A folder can open as a stream on Linux, so the opening test below would not catch it.
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (!std::ifstream(path, std::ios::binary).good()) {
        why = "cannot be opened";
        return false;
    }
    return true;
}

bool readModelNetwork(const std::string& description, const std::string& weights, cv::dnn::Net& net,
                      std::string& error) {
    std::string why;
    for (const std::string& path : {description, weights}) {
        if (!readableFile(path, why)) {
            error = path + ": " + why;
            return false;
        }
    }
    try {
        // A parse that throws leaves net as it was, while one that gives no layers has already
        // replaced it.
        net = network::readCaffeNetwork(description, weights);
    } catch (const cv::Exception& e) {
        error = description + " and " + weights + ": not a Caffe network OpenCV can read (" + e.err + ")";
        return false;
    }
    if (net.empty()) {
        error = description + ": describes no layers";
        return false;
    }
    return true;
}

}  // namespace readout::reader
