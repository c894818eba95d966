/*
 * Draws flat grey test scenes of dark marks on a panel within a surround, either as plain blocks,
 * which set the scene's size, or as text on a fixed canvas.
 */
#include "support/scenes.h"

#include <opencv2/imgproc.hpp>

namespace readout::testing {

namespace {

constexpr int blockWidth = 14;
constexpr int blockHeight = 30;
constexpr int blockGap = 10;
constexpr int panelMargin = 20;  // panel edge to the first and last block, and above and below them
constexpr int surroundWidth = 30;

}  // namespace

cv::Mat panelScene(int blocks) {
    // Gaps lie between blocks only: three blocks take 62 pixels, which makes the panel 102 x 70
    // and the scene 162 x 130.
    const int rowWidth = blocks * blockWidth + (blocks - 1) * blockGap;
    const cv::Rect panel(surroundWidth, surroundWidth, rowWidth + 2 * panelMargin, blockHeight + 2 * panelMargin);
    cv::Mat scene(panel.height + 2 * surroundWidth, panel.width + 2 * surroundWidth, CV_8UC1,
                  cv::Scalar(sceneSurround));
    scene(panel).setTo(scenePanel);
    for (int b = 0; b < blocks; ++b) {
        const int x = panel.x + panelMargin + b * (blockWidth + blockGap);
        scene(cv::Rect(x, panel.y + panelMargin, blockWidth, blockHeight)).setTo(sceneInk);
    }
    return scene;
}

cv::Mat panelScene(const std::string& text) {
    cv::Mat scene(120, 240, CV_8UC1, cv::Scalar(sceneSurround));
    cv::rectangle(scene, cv::Rect(30, 20, 180, 80), cv::Scalar(scenePanel), cv::FILLED);
    // The point is the left end of the text's baseline. Text isn't scaled to fit the panel.
    cv::putText(scene, text, cv::Point(60, 80), cv::FONT_HERSHEY_SIMPLEX, 1.6, cv::Scalar(sceneInk), 4);
    return scene;
}

}  // namespace readout::testing
