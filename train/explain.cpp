/*
 * Runs recognition once with a report attached, then prints the report region by region in
 * whole-image coordinates.
 */
#include "explain.h"

#include "api/recognize_image.h"

namespace readout::train {

namespace {

void printRects(const std::vector<cv::Rect>& rects, cv::Point offset, std::ostream& out) {
    for (const cv::Rect& r : rects) out << " " << (r + offset);
    out << "\n";
}

}  // namespace

void explainImage(const cv::Mat& image, cv::dnn::Net& net, std::ostream& out) {
    // A plain Mat copy would share pixels with the caller's image; the clone keeps that image as
    // it was.
    cv::Mat copy = image.clone();
    StageReport report;
    recognizeImage(copy, net, &report);
    out << "image " << image.cols << "x" << image.rows << ", answer \"" << report.answer << "\"\n";
    for (const RegionReport& region : report.regions) {
        const cv::Point offset = region.imageOffset();
        out << "region " << region.rect << ": " << region.candidates.size() << " candidates, "
            << region.accepted.size() << " accepted:";
        printRects(region.accepted, offset, out);
        for (const LineReport& line : region.lines) {
            out << "  line " << (line.rect + offset) << ":";
            for (const GlyphReport& g : line.glyphs) {
                // Glyph boxes are relative to their line and lines to their region, so both
                // offsets are added: a glyph at x 3 in a line at x 10 of a region at x 100 prints
                // at 113.
                out << " " << (g.box + line.rect.tl() + offset) << "=" << g.classIndex;
            }
            out << "\n";
        }
        out << "  text \"" << region.text << "\"\n";
    }
}

}  // namespace readout::train
