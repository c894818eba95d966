/*
 * Loads the row-reading network and accepts it after it has answered two probe rows properly. The
 * probes go through rowInput, so the check covers the same preparation as a real row. Output of
 * the wrong kind is reported against the weights file, an OpenCV exception against the
 * description.
 */
#include "row_recogniser.h"

#include <cmath>
#include <sstream>
#include <sys/stat.h>

#include "forward_plane.h"
#include "model_file.h"
#include "read_row.h"
#include "row_alphabet.h"
#include "row_input.h"

namespace readout::reader {

namespace {

constexpr int probeWidth = 96;
constexpr double sumTolerance = 1e-3;

// Why the scores for a probe are no row recogniser's, "" when they are.
std::string flawOf(cv::dnn::Net& net, const cv::Mat& probe) {
    const cv::Mat input = rowInput(probe);
    const cv::Mat out = forwardPlane(input, net);
    std::ostringstream shape;
    for (int d = 0; d < out.dims; ++d) shape << (d ? " x " : "") << out.size[d];
    // The probes are already at rowHeight and 96 wide, so they keep their size and 24 columns are
    // expected, with 13 classes: the blank and 12 symbols.
    const int columns = input.cols / rowColumnStride;
    // The shape is settled first because the loop below indexes classes and columns by the
    // expected counts.
    if (out.dims != 4 || out.size[0] != 1 || out.size[1] != rowClassCount || out.size[2] != 1 || out.size[3] != columns)
        return "its output for a " + std::to_string(rowHeight) + " x " + std::to_string(input.cols) + " row is " +
               shape.str() + ", not 1 x " + std::to_string(rowClassCount) + " x 1 x " + std::to_string(columns);
    for (int column = 0; column < columns; ++column) {
        double sum = 0;
        for (int c = 0; c < rowClassCount; ++c) {
            const float p = out.ptr<float>(0, c)[column];
            if (!std::isfinite(p) || p < 0 || p > 1) return "its output is not a probability (" + std::to_string(p) + ")";
            sum += p;
        }
        // Float probabilities seldom add up to exactly 1, hence the tolerance.
        if (std::abs(sum - 1.0) > sumTolerance) return "its output columns do not sum to 1";
    }
    return "";
}

cv::Mat strokesProbe() {
    cv::Mat probe(rowHeight, probeWidth, CV_8U, cv::Scalar(220));
    // Six dark bars, 4 wide and 20 high, at x = 8 to 88 in steps of 16.
    for (int x = 8; x + 4 < probeWidth; x += 16) probe(cv::Rect(x, 6, 4, rowHeight - 12)).setTo(30);
    return probe;
}

}  // namespace

bool loadRowRecogniser(const std::string& folder, cv::dnn::Net& recogniser, std::string& error) {
    struct stat info {};
    // Checked first so that a mistyped folder is named itself, not reported as a file in it.
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = folder + ": no such model folder";
        return false;
    }
    const std::string description = folder + "/" + recogniserDescription;
    const std::string weights = folder + "/" + recogniserWeights;
    cv::dnn::Net net;
    if (!readModelNetwork(description, weights, net, error)) return false;
    std::string why;
    try {
        // The flat probe standardises to all zeros; the strokes give the network real contrast to
        // answer.
        for (const cv::Mat& probe : {cv::Mat(rowHeight, probeWidth, CV_8U, cv::Scalar(128)), strokesProbe()}) {
            why = flawOf(net, probe);
            if (!why.empty()) {
                error = weights + ": not a row recogniser: " + why;
                return false;
            }
        }
    } catch (const cv::Exception& e) {
        error = description + ": the network cannot read a row (" + e.err + ")";
        return false;
    }
    recogniser = net;
    return true;
}

}  // namespace readout::reader
