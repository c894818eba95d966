#include "support/scenes.h"

namespace readout::testing {

namespace {

constexpr int surroundLevel = 60;
constexpr int panelLevel = 220;
constexpr int blockLevel = 30;
constexpr int blockWidth = 14;
constexpr int blockHeight = 30;
constexpr int blockGap = 10;
constexpr int panelMargin = 20;  // panel edge to the first and last block, and above and below them
constexpr int surroundWidth = 30;

}  // namespace

cv::Mat panelScene(int blocks) {
    const int rowWidth = blocks * blockWidth + (blocks - 1) * blockGap;
    const cv::Rect panel(surroundWidth, surroundWidth, rowWidth + 2 * panelMargin, blockHeight + 2 * panelMargin);
    cv::Mat scene(panel.height + 2 * surroundWidth, panel.width + 2 * surroundWidth, CV_8UC1,
                  cv::Scalar(surroundLevel));
    scene(panel).setTo(panelLevel);
    for (int b = 0; b < blocks; ++b) {
        const int x = panel.x + panelMargin + b * (blockWidth + blockGap);
        scene(cv::Rect(x, panel.y + panelMargin, blockWidth, blockHeight)).setTo(blockLevel);
    }
    return scene;
}

}  // namespace readout::testing
