/*
 * Turns a rendered scene into labelled network inputs by running the reading stages over it and
 * keeping the images they produce. In each region candidates are recorded and accepted, the
 * accepted ones lead to lines, and each line read gives glyphs and trial pieces of its wide boxes.
 * Harvest collects the samples and labels each box by its place in the scene, so region and line
 * boxes must be shifted to scene coordinates first. The stages share the region's plain image,
 * which segmentation may change, so their order matters.
 */
#include "harvest.h"

#include <cstring>

#include <opencv2/imgproc.hpp>

#include "glyphs/binarize_local.h"
#include "glyphs/glyph_boxes.h"
#include "glyphs/segment_glyphs.h"
#include "label_overlap.h"
#include "lines/line_grouping.h"
#include "lines/score_candidates.h"
#include "prepared_region.h"

namespace readout::train {

namespace {

// Recognition reads lines largest first and stops at the first with characters; beyond a few the lines are
// rarely reached and cost the most (long lines binarise slowly).
constexpr size_t maxLinesPerRegion = 6;
// Binarising a line costs about its area times its length; the longest lines are clutter, and skipped.
constexpr int maxLineWidth = 640;

// Holds the scene by reference, so the scene must outlive it.
struct Harvest {
    const Scene& scene;
    int sceneIndex;
    std::vector<Sample> samples;

    void add(const cv::Mat& image, int label, SampleSource source) {
        if (label == unlabelled) return;
        Sample sample;
        // The memcpy below reads imagePixels bytes in one run, which a view with gaps between its
        // rows would not supply; the clone packs them.
        const cv::Mat continuous = image.isContinuous() ? image : image.clone();
        std::memcpy(sample.pixels.data(), continuous.data, imagePixels);
        sample.label = label;
        sample.source = source;
        sample.scene = sceneIndex;
        samples.push_back(sample);
    }
    int label(const cv::Rect& box) const { return labelForBox(box, scene.chars); }
};

// Records each candidate in both polarities. The returned list is filled only with acceptByLabel;
// otherwise it is empty and harvestScene takes the network's choice instead.
std::vector<CandidateBox> harvestCandidates(Harvest& h, std::vector<CandidateBox>& candidates, const cv::Mat& plain,
                                            cv::Point offset, bool acceptByLabel) {
    std::vector<CandidateBox> accepted;
    for (CandidateBox& candidate : candidates) {
        const int label = h.label(rectOf(candidate) + offset);
        cv::Mat crop = scaledCandidate(plain, candidate);
        h.add(centredForNetwork(crop), label, SampleSource::candidate);
        // Inverts crop in place, so the plain version has to be recorded before this.
        cv::bitwise_not(crop, crop);
        h.add(centredForNetwork(crop), label, SampleSource::invertedCandidate);
        if (acceptByLabel && label >= 0 && label < pointClass) {
            candidate.accepted = true;
            accepted.push_back(candidate);
        }
    }
    return accepted;
}

// The pieces of both trial cuts of every wide box, as the split vote shows them to the network.
void harvestTrialPieces(Harvest& h, const cv::Mat& lineBefore, const cv::Mat& grayLine, cv::Point lineOrigin) {
    cv::Mat binary = binarizeLocal(lineBefore);
    // One differing pixel is enough to tell that segmentation inverted the line. The binary comes
    // from the line as it was before, so it is flipped too, to match the polarity of grayLine.
    if (cv::countNonZero(lineBefore != grayLine) > 0) cv::bitwise_not(binary, binary);
    for (const cv::Rect& box : projectGlyphBoxes(binary)) {
        if (!holdsTouchingGlyphs(box)) continue;
        for (const std::vector<cv::Rect>& cut : trialCuts(box)) {
            for (const cv::Rect& piece : cut) {
                const auto entry = makeGlyphPair(grayLine, piece, false);
                if (!entry) continue;
                const int label = h.label(piece + lineOrigin);
                h.add((*entry)[0], label, SampleSource::splitPiece);
                h.add((*entry)[1], label, SampleSource::splitPiece);
            }
        }
    }
}

void harvestLine(Harvest& h, const cv::Rect& line, cv::Mat& plain, cv::Point offset, cv::dnn::Net& net) {
    // plain(line) is a view of the same pixels segmentGlyphs works on; without the clone the later
    // comparison would find no difference.
    const cv::Mat before = plain(line).clone();
    const std::vector<Glyph> glyphs = segmentGlyphs(line, plain, net);
    // A line at (30, 10) in a region at offset (100, 50) starts at (130, 60) in the scene, so its
    // glyph box at (5, 0) is labelled at (135, 60).
    const cv::Point lineOrigin = line.tl() + offset;
    for (const Glyph& glyph : glyphs) {
        const int label = h.label(glyph.box + lineOrigin);
        h.add(glyph.images[0], label, SampleSource::glyph);
        h.add(glyph.images[1], label, SampleSource::complement);
    }
    harvestTrialPieces(h, before, plain(line), lineOrigin);
}

}  // namespace

std::vector<Sample> harvestScene(const Scene& scene, int sceneIndex, cv::dnn::Net& net, bool acceptByLabel) {
    Harvest h{scene, sceneIndex, {}};
    for (PreparedRegion& region : prepareRegions(scene.image)) {
        std::vector<CandidateBox> candidates = selectCandidates(region.boxes);
        std::vector<CandidateBox> accepted = harvestCandidates(h, candidates, region.plain, region.offset, acceptByLabel);
        if (!acceptByLabel) accepted = scoreCandidates(candidates, region.plain, net);
        std::vector<CandidateBox> lineBoxes = collectLineBoxes(region.boxes, accepted);
        std::vector<cv::Rect> lines = takeLinesLargestFirst(lineBoxes);
        if (lines.size() > maxLinesPerRegion) lines.resize(maxLinesPerRegion);
        for (const cv::Rect& line : lines) {
            // Width is tested after the cut to six, so a line too long still uses up one of the
            // places.
            if (line.width <= maxLineWidth) harvestLine(h, line, region.plain, region.offset, net);
        }
    }
    // A member is not moved implicitly on return; without std::move all samples would be copied.
    return std::move(h.samples);
}

}  // namespace readout::train
