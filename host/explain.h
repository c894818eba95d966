#pragma once

#include <string>
#include <vector>

#include <opencv2/dnn.hpp>

#include "host/inputs.h"
#include "host/network_files.h"

namespace readout::host {

// Draws what the recognition stages found in each image, for --explain. It holds its own copy of the network:
// the library's copy is out of reach behind the C interface.
struct Explainer {
    cv::dnn::Net net;
    std::string folder;
};

// Loads the network for drawing; returns why it could not, or "".
std::string startExplainer(const NetworkFiles& network, const std::string& folder, Explainer& explainer);

// Draws the image's stages into the explainer's folder as the named PNG; returns why it could not, or "".
std::string explainImage(Explainer& explainer, const std::vector<unsigned char>& bytes, const std::string& title,
                         const std::string& fileName);

// Where the named PNG goes.
std::string explainPath(const Explainer& explainer, const std::string& fileName);

// A PNG file name for every input: its own name plus ".png" ("1.jpg.png"); inputs that share a name get their
// whole path with the folders joined by "_" ("photos_a_1.jpg.png"), numbered when even that is not unique.
std::vector<std::string> explainFileNames(const std::vector<Input>& inputs);

}  // namespace readout::host
