// Renders meter scenes of random make into a folder, with a labels.tsv in the evaluation's format, for
// developing the scan on photos nobody has to hold back.
//   readout_scan_scene_writer FOLDER COUNT [SEED]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "support/meter_scenes.h"

namespace {

std::string randomText(cv::RNG& rng) {
    const int digits = rng.uniform(3, 8);
    std::string text;
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + rng.uniform(0, 10));
    if (rng.uniform(0, 2) == 1) text.insert(text.begin() + rng.uniform(1, digits), '.');
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT [SEED]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    cv::RNG rng(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    std::ofstream labels(folder + "/labels.tsv");
    labels << "path\texpected\tmode\tsource\n";
    for (int i = 0; i < count; ++i) {
        readout::testing::MeterScene scene;
        scene.text = randomText(rng);
        scene.photo = cv::Size(1280, 720);
        // Digits as large as the photo's width allows for the row, up to 140 pixels.
        const double cells = (scene.text.size() + 1) * 0.8 * 2.0;
        scene.digitHeight = rng.uniform(30, std::max(31, std::min(140, static_cast<int>(0.8 * 1280 / cells))));
        scene.tiltDegrees = rng.uniform(-12.0, 12.0);
        scene.slantDegrees = rng.uniform(0, 2) ? rng.uniform(4.0, 14.0) : 0.0;
        scene.squash = rng.uniform(0, 4) == 0 ? rng.uniform(1.4, 2.0) : 1.0;
        scene.lightDigits = rng.uniform(0, 4) == 0;
        scene.windowGround = rng.uniform(120, 230);
        scene.ink = rng.uniform(10, scene.windowGround - 60);
        scene.surround = rng.uniform(30, 220);
        scene.shading = rng.uniform(0.0, 0.4);
        scene.blurSigma = rng.uniform(0.5, 2.5);
        scene.noise = rng.uniform(1.0, 8.0);
        scene.ghost = rng.uniform(0, 2) ? rng.uniform(0.05, 0.25) : 0.0;
        scene.bezel = rng.uniform(0, 3) == 0;
        scene.caption = rng.uniform(0, 3) == 0;
        scene.seed = static_cast<unsigned>(i + 1);
        const std::string name = "scene-" + std::to_string(i) + ".png";
        cv::imwrite(folder + "/" + name, readout::testing::renderMeterScene(scene));
        labels << name << '\t' << scene.text << "\texact\trendered-photos\n";
    }
    return 0;
}
