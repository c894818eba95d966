/*
 * Turns the trace of one recognition run into indented text, nested as the report is: regions,
 * then their lines, then the glyphs of each line. The report's rectangles are relative to their
 * own stage, so each passes through the report_geometry functions before it is formatted, which
 * makes all printed positions comparable. Everything is gathered in one string stream that the
 * helpers append to, and nothing in the trace is changed.
 */
#include "trace/describe_stages.h"

#include <sstream>

#include "classify/classify_glyph.h"
#include "classify/classify_image.h"
#include "trace/report_geometry.h"

namespace readout::trace {

namespace {

std::string formatRect(const cv::Rect& rect) {
    std::ostringstream text;
    text << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height;
    return text.str();
}

std::string describeClass(int classIndex) {
    std::ostringstream text;
    text << "class " << classIndex;
    // Indices up to and including decimalPointClass stand for characters; glyphChar is asked only
    // for those.
    if (classIndex <= decimalPointClass) {
        text << " '" << glyphChar(static_cast<float>(classIndex)) << "'";
    } else {
        text << " no character";
    }
    return text.str();
}

// Numbers are counted from 1, and those of lines and glyphs start again within each region and
// line.
void describeRegion(std::ostringstream& out, size_t number, const RegionReport& region) {
    out << "region " << number << ": " << formatRect(regionInImage(region)) << ", " << region.candidates.size()
        << " digit-shaped boxes, " << region.accepted.size() << " accepted, " << region.lines.size()
        << " lines read, text \"" << region.text << "\"\n";
    if (!region.accepted.empty()) {
        out << "  accepted:";
        for (const cv::Rect& box : region.accepted) out << "  " << formatRect(boxInImage(region, box));
        out << '\n';
    }
    for (size_t l = 0; l < region.lines.size(); ++l) {
        const LineReport& line = region.lines[l];
        out << "  line " << l + 1 << ": " << formatRect(lineInImage(region, line)) << ", " << line.glyphs.size()
            << " glyphs\n";
        for (size_t g = 0; g < line.glyphs.size(); ++g) {
            const GlyphReport& glyph = line.glyphs[g];
            out << "    glyph " << g + 1 << ": " << formatRect(glyphInImage(region, line, glyph)) << ", "
                << describeClass(glyph.classIndex) << '\n';
        }
    }
}

}  // namespace

std::string describeStages(const Trace& trace) {
    std::ostringstream out;
    // An undecoded image has no stages to list, so this one line replaces the whole listing.
    if (trace.image.empty()) return "not an image\n";
    out << "image " << trace.image.cols << 'x' << trace.image.rows << ", "
        << trace.report.regions.size() << " regions tried\n";
    for (size_t r = 0; r < trace.report.regions.size(); ++r) {
        describeRegion(out, r + 1, trace.report.regions[r]);
    }
    out << "answer \"" << trace.report.answer << "\"\n";
    return out.str();
}

}  // namespace readout::trace
