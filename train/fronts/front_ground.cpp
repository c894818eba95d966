/*
 * Fills a canvas with a background for a device to stand on. A small grid of grey values is
 * computed first and enlarged over the whole canvas; blocks, blank windows and words may then be
 * painted on top. The base has to come first, because enlarging it overwrites every pixel.
 */
#include "front_ground.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "front_prints.h"
#include "render_text.h"

namespace readout::train {

namespace {

constexpr int coarseCells = 24;       // texture cells along the longer side, at most
constexpr double textureChance = 0.55;
constexpr double grainChance = 0.5;   // wood or brushed metal: texture stretched along one direction
constexpr double otherPanelsChance = 0.6;

const std::vector<std::string> otherWords = {"CAUTION", "NO SMOKING", "OPEN", "PUSH", "WARNING", "SERVICE", "AIR",
                                             "WATER", "EXIT", "HIGH VOLTAGE", "DANGER", "ON", "OFF", "SHOP"};

// A wall, a tabletop or a housing: a gradient at a random angle with stains or grain on it, drawn on a few cells
// and scaled up once (cubic scaling keeps the gradient straight).
void fillBase(cv::Mat& canvas, RandomSource& random) {
    const double from = random.uniform(0.0, 255.0), to = random.uniform(0.0, 255.0);
    const double angle = random.uniform(0.0, 2 * CV_PI);
    const bool textured = random.chance(textureChance);
    const double spread = textured ? random.uniform(10.0, 60.0) : 0.0;
    const int longer = std::max(canvas.cols, canvas.rows);
    const double cell = static_cast<double>(longer) / (textured ? random.integer(4, coarseCells) : 4);
    // The two extra cells keep the grid from collapsing on a narrow side: 1200 by 800 pixels with
    // 4 cells gives a cell of 300 and a grid of 6 by 4.
    int cellsX = static_cast<int>(canvas.cols / cell) + 2, cellsY = static_cast<int>(canvas.rows / cell) + 2;
    // More cells along one axis make each cell narrow there, so the noise turns into streaks
    // running along the other axis.
    if (textured && random.chance(grainChance)) (random.chance(0.5) ? cellsX : cellsY) *= random.integer(8, 20);
    const double c = std::cos(angle), s = std::sin(angle);
    cv::Mat cells(cellsY, cellsX, CV_32F);
    for (int y = 0; y < cells.rows; ++y) {
        for (int x = 0; x < cells.cols; ++x) {
            const double u = (x + 0.5) / cells.cols - 0.5, v = (y + 0.5) / cells.rows - 0.5;
            // u and v run from -0.5 to 0.5, so the centre lies halfway between the two levels. At
            // a slanted angle the corners would pass the ends (0.5 + 0.71 at 45 degrees), hence
            // the clamp.
            const double along = std::clamp(0.5 + u * c + v * s, 0.0, 1.0);
            cells.at<float>(y, x) = static_cast<float>(from + (to - from) * along + random.uniform(-spread, spread));
        }
    }
    cv::resize(cells, canvas, canvas.size(), 0, 0, cv::INTER_CUBIC);
}

// Parts of other devices and panels: blocks with rims, blank windows and words.
void drawOtherPanels(cv::Mat& canvas, double digitPixels, RandomSource& random) {
    for (int i = random.integer(1, 4); i > 0; --i) {
        const int w = random.integer(canvas.cols / 8, canvas.cols / 2 + 1), h = random.integer(canvas.rows / 8, canvas.rows / 2 + 1);
        // The block's centre falls on the canvas, but up to about half of its width or height may
        // hang over an edge, where drawing is clipped.
        const cv::Rect block(random.integer(-w / 2, canvas.cols - w / 2), random.integer(-h / 2, canvas.rows - h / 2), w, h);
        const double level = random.uniform(0.0, 255.0);
        cv::rectangle(canvas, block, cv::Scalar(level), cv::FILLED);
        cv::rectangle(canvas, block, cv::Scalar(contrastingLevel(level, 30.0, random)), std::max(1, w / 60));
        if (random.chance(0.4)) {
            const cv::Rect window(block.x + w / 5, block.y + h / 5, w * 3 / 5, h / 4);
            cv::rectangle(canvas, window, cv::Scalar(random.uniform(0.0, 255.0)), cv::FILLED);
        }
        if (random.chance(0.6)) {
            const int height = std::max(7, cvRound(digitPixels * random.uniform(0.2, 0.8)));
            const PrintedText text = printText(random.pick(otherWords), random.pick(fontFiles(FontKind::printed)), height);
            if (!text.ink.empty()) {
                // Subtracting the ink's corner puts the visible letters, not the mask's empty
                // margin, at the chosen point.
                stamp(canvas, text.mask, cv::Point(block.x + random.integer(0, std::max(0, w / 2)), block.y + random.integer(0, std::max(0, h / 2))) - text.ink.tl(),
                      contrastingLevel(level, 60.0, random));
            }
        }
    }
}

}  // namespace

void paintGround(cv::Mat& canvas, double digitPixels, RandomSource& random) {
    fillBase(canvas, random);
    if (random.chance(otherPanelsChance)) drawOtherPanels(canvas, digitPixels, random);
}

}  // namespace readout::train
