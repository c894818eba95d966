#pragma once

#include <vector>

#include <opencv2/dnn.hpp>

#include "sample.h"
#include "scene.h"

namespace readout::train {

// Runs the pipeline's stages on a scene, as recognition does, and records every image handed to the network on
// the way: the candidate images in both polarities, both images of every glyph entry and of every trial piece of
// a split, labelled by their overlap with the scene's characters (unlabelled ones are left out). Every region and
// every line is read, not just up to the first answer.
// With acceptByLabel, candidates are accepted when their label is a digit, for a first harvest without a trained
// network; net then only votes on splits.
std::vector<Sample> harvestScene(const Scene& scene, int sceneIndex, cv::dnn::Net& net, bool acceptByLabel);

}  // namespace readout::train
