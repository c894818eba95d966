/*
 * Loads the row-finding network and runs it over a photo at several sizes. loadRowFinder tries the
 * network on two probes before handing it over. findRows passes the photo through at the finder's
 * size and then at smaller ones; rowsOfOutput turns each output into rows in photo pixels, and
 * withCloseUpRows merges the tall ones into the list so far.
 */
#include "row_finder.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "finder_input.h"
#include "forward_plane.h"
#include "model_file.h"

namespace readout::reader {

namespace {

constexpr int probeRows = 64, probeColumns = 96;

std::vector<cv::Mat> probes() {
    cv::Mat flat(probeRows, probeColumns, CV_8U, cv::Scalar(128));
    // Cloned because a plain Mat copy shares its pixels, and the bars would then be drawn into the
    // flat probe as well.
    cv::Mat stripes = flat.clone();
    for (int x = 8; x + 4 < probeColumns; x += 12) stripes(cv::Rect(x, 16, 4, 32)).setTo(20);
    return {flat, stripes};
}

// Why the output for a probe is no finder's, "" when it is.
std::string flawOf(cv::dnn::Net& net, const cv::Mat& probe) {
    const cv::Mat out = forwardPlane(standardisedAndPadded(probe), net);
    std::ostringstream shape;
    for (int d = 0; d < out.dims; ++d) shape << (d ? " x " : "") << out.size[d];
    const int rows = probeRows / finderStride, columns = probeColumns / finderStride;
    if (out.dims != 4 || out.size[0] != 1 || out.size[1] != finderOutputs || out.size[2] != rows ||
        out.size[3] != columns)
        return "its output for a " + std::to_string(probeRows) + " x " + std::to_string(probeColumns) + " photo is " +
               shape.str() + ", not 1 x " + std::to_string(finderOutputs) + " x " + std::to_string(rows) + " x " +
               std::to_string(columns);
    // Catches NaN and infinities, which a network of the right shape can still give.
    if (!cv::checkRange(out)) return "its output is not a number everywhere";
    return "";
}

// The output's planes as matrices of cells.
cv::Mat plane(const cv::Mat& out, int channel) {
    // A view of out's own memory, not a copy: out must outlive it, and writing to it would change
    // the output.
    return cv::Mat(out.size[2], out.size[3], CV_32F, const_cast<float*>(out.ptr<float>(0, channel)));
}

}  // namespace

// A file that is there but cannot be read counts as present, so that loading can report it instead
// of the finder being passed over. This rests on readableFile's exact wording for an absent file.
bool hasRowFinder(const std::string& folder) {
    std::string why;
    return readableFile(folder + "/" + finderDescription, why) || why != "no such file" ||
           readableFile(folder + "/" + finderWeights, why) || why != "no such file";
}

bool loadRowFinder(const std::string& folder, cv::dnn::Net& finder, std::string& error) {
    const std::string description = folder + "/" + finderDescription;
    const std::string weights = folder + "/" + finderWeights;
    cv::dnn::Net net;
    if (!readModelNetwork(description, weights, net, error)) return false;
    std::string why;
    try {
        for (const cv::Mat& probe : probes()) {
            why = flawOf(net, probe);
            if (!why.empty()) {
                error = weights + ": not a row finder: " + why;
                return false;
            }
        }
    } catch (const cv::Exception& e) {
        error = description + ": the network cannot find rows (" + e.err + ")";
        return false;
    }
    // Reached after both probes pass; on failure the caller's network is left as it was.
    finder = net;
    return true;
}

std::vector<FoundRow> rowsOfOutput(const cv::Mat& output, double scale) {
    CV_Assert(output.dims == 4 && output.size[1] == finderOutputs);
    cv::Mat scores;
    // The first plane holds raw scores, mapped to 0 to 1 by the logistic function: 0 becomes 0.5
    // and 2 about 0.88. The second is passed on as it is.
    cv::exp(-plane(output, 0), scores);
    scores = 1.0 / (1.0 + scores);
    return rowsOfMaps(scores, plane(output, 1), scale);
}

std::vector<FoundRow> withCloseUpRows(std::vector<FoundRow> rows, const std::vector<FoundRow>& shrunkRows,
                                      double shrunkScale) {
    for (const FoundRow& row : shrunkRows) {
        // Box heights are in photo pixels. At a shrunkScale of 0.25 a row 120 high measures 30 and
        // is added, while one 60 high measures 15 and is left out.
        if (row.box.size.height * shrunkScale >= closeUpRowPixels) rows.push_back(row);
    }
    keepBestRows(rows);
    return rows;
}

std::vector<FoundRow> findRows(const cv::Mat& grey, cv::dnn::Net& finder) {
    const FinderInput in = finderInput(grey);
    std::vector<FoundRow> rows = rowsOfOutput(forwardPlane(in.input, finder), in.scale);
    for (const int shrink : closeUpShrinks) {
        // Shrunk from the finder's size: area-averaging the whole photo again to an odd ratio costs more than
        // the finder's pass.
        FinderInput shrunk = finderInput(in.scaled, finderLongSide / shrink);
        // The shrunk copy's scale is relative to in.scaled. Multiplying makes it relative to the
        // photo, 0.5 x 0.5 = 0.25 say; without it the rows would land in the wrong place and fail
        // the height test wrongly.
        shrunk.scale *= in.scale;
        rows = withCloseUpRows(std::move(rows), rowsOfOutput(forwardPlane(shrunk.input, finder), shrunk.scale),
                               shrunk.scale);
    }
    return rows;
}

}  // namespace readout::reader
