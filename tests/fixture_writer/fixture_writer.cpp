// Writes the fixtures that tests outside C++ need: fixture networks and rendered scenes.
//
//   readout_fixture_writer network DIR DIGIT    DIR/constant.prototxt and .caffemodel: every input reads DIGIT
//   readout_fixture_writer rows DIR DIGIT       DIR/row-recogniser.prototxt and .caffemodel: a row recogniser
//                                               that reads every dark block of a row as DIGIT
//   readout_fixture_writer row FILE BLOCKS      a 32-pixel-high row of BLOCKS (>= 1) dark blocks, which that row
//                                               recogniser reads as BLOCKS digits
//   readout_fixture_writer scene FILE BLOCKS    a panel with BLOCKS (>= 1) dark blocks, encoded by FILE's extension
//   readout_fixture_writer meter FILE 5         a tilted meter photo of five slanted digits, which the pipeline
//                                               alone cuts badly
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <opencv2/imgcodecs.hpp>

#include "support/fixture_networks.h"
#include "support/meter_scenes.h"
#include "support/row_networks.h"
#include "support/scenes.h"

namespace {

int usage() {
    std::fputs("usage: readout_fixture_writer network DIR DIGIT | rows DIR DIGIT | scene FILE BLOCKS | row FILE BLOCKS | photo FILE 0"
               " | meter FILE 5\n",
               stderr);
    return 2;
}

int writeNetwork(const std::string& folder, int digit) {
    std::filesystem::create_directories(folder);
    readout::caffe::writeNetwork(readout::testing::constantNetwork(digit), folder + "/constant.prototxt",
                                 folder + "/constant.caffemodel");
    return 0;
}

int writeRowRecogniser(const std::string& folder, int digit) {
    if (digit < 0 || digit > 9) return usage();
    std::filesystem::create_directories(folder);
    readout::testing::writeRowModel(readout::testing::inkColumnNetwork(static_cast<char>('0' + digit)), folder);
    return 0;
}

int writeImage(const std::string& file, const cv::Mat& image) {
    if (!cv::imwrite(file, image)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    try {
        const std::string what = argv[1];
        const int number = std::stoi(argv[3]);
        if (what == "network") return writeNetwork(argv[2], number);
        if (what == "rows") return writeRowRecogniser(argv[2], number);
        if (what == "row") return number < 1 ? usage() : writeImage(argv[2], readout::testing::blockRow(number));
        if (what == "scene") return number < 1 ? usage() : writeImage(argv[2], readout::testing::panelScene(number));
        if (what == "photo") return writeImage(argv[2], readout::testing::smallDisplayPhoto());
        if (what == "meter") {
            return number != 5 ? usage() : writeImage(argv[2], readout::testing::renderMeterScene(readout::testing::tiltedFiveDigitPhoto()));
        }
        return usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "readout_fixture_writer: %s\n", error.what());
        return 1;
    }
}
