/*
 * Renders numbered device fronts on several threads, saves them as PNG files and writes a table of
 * what they show. Each index has its own seed and fills its own slot in a list sized beforehand,
 * so neither the images nor the table's order depend on which thread finishes first. The table is
 * written after the loop and needs every slot filled by then.
 */
#include "front_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "random_source.h"
#include "render_front.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

constexpr uint64_t writtenFrontsStream = 74;
constexpr double aboutAsTall = 0.9;  // of the tallest row

// Measured between the midpoints of the top and bottom edges, so a tilted row is not judged by its
// upright bounding box.
double heightOf(const RowQuad& q) {
    const cv::Point2f top = (q.corners[0] + q.corners[1]) * 0.5f, bottom = (q.corners[3] + q.corners[2]) * 0.5f;
    return std::hypot(bottom.x - top.x, bottom.y - top.y);
}

}  // namespace

std::string mainRowText(const LabelledFront& front) {
    const std::vector<RowQuad>& rows = front.sample.rows;
    double tallest = 0.0;
    for (const RowQuad& q : rows) tallest = std::max(tallest, heightOf(q));
    for (size_t i = 0; i < rows.size(); ++i) {
        // With heights 38, 40 and 20 the limit is 36, so the first row wins although the second is
        // taller; texts match rows by index.
        if (heightOf(rows[i]) >= tallest * aboutAsTall) return front.rowTexts[i];
    }
    return "";
}

void writeRenderedFronts(const std::string& folder, int count, uint64_t seed, int threads) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> lines(static_cast<size_t>(count));
    forEachIndex(0, count, threads, [&](int index, int) {
        const LabelledFront front = renderLabelledFront(mixSeed(seed, writtenFrontsStream, static_cast<uint64_t>(index)));
        std::ostringstream name;
        name << "front-" << std::setw(5) << std::setfill('0') << index << ".png";
        const std::filesystem::path path = std::filesystem::path(folder) / name.str();
        if (!cv::imwrite(path.string(), front.sample.image)) throw std::runtime_error("cannot write " + path.string());
        // Without a hyphen, find gives npos and the whole kind is kept.
        const std::string device = front.sample.kind.substr(0, front.sample.kind.find('-'));
        lines[static_cast<size_t>(index)] = name.str() + "\t" + mainRowText(front) + "\texact\t" + device;
    });
    std::ofstream table(std::filesystem::path(folder) / "labels.tsv");
    if (!table) throw std::runtime_error("cannot write " + folder + "/labels.tsv");
    table << "path\texpected\tmode\tsource\n";
    for (const std::string& line : lines) table << line << "\n";
}

}  // namespace readout::train
