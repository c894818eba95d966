// Writes the fixtures that tests outside C++ need: fixture networks and rendered scenes, and the fuzzers' regression
// inputs.
//
//   readout_fixture_writer network DIR DIGIT    DIR/constant.prototxt and .caffemodel: every input reads DIGIT
//   readout_fixture_writer rows DIR DIGIT       DIR/row-recogniser.prototxt and .caffemodel: a row recogniser
//                                               that reads every dark block of a row as DIGIT
//   readout_fixture_writer row FILE BLOCKS      a 32-pixel-high row of BLOCKS (>= 1) dark blocks, which that row
//                                               recogniser reads as BLOCKS digits
//   readout_fixture_writer scene FILE BLOCKS    a panel with BLOCKS (>= 1) dark blocks, encoded by FILE's extension
//   readout_fixture_writer meter FILE 5         a tilted meter photo of five slanted digits, which the pipeline
//                                               alone cuts badly
//   readout_fixture_writer hostile DIR          the small inputs that once cost minutes, gigabytes or a failure
//                                               code (fuzz/regressions/predict holds them): headers beyond the
//                                               pixel limit, floating-point images, thin images and textures that
//                                               compress well
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/fixture_networks.h"
#include "support/meter_scenes.h"
#include "support/odd_images.h"
#include "support/row_networks.h"
#include "support/scenes.h"
#include "support/textures.h"

namespace {

int usage() {
    std::fputs("usage: readout_fixture_writer network DIR DIGIT | rows DIR DIGIT | scene FILE BLOCKS | row FILE BLOCKS"
               " | photo FILE 0 | meter FILE 5 | hostile DIR\n",
               stderr);
    return 2;
}

void writeBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<unsigned char> encoded(const cv::Mat& image, const std::string& extension) {
    std::vector<unsigned char> bytes;
    cv::imencode(extension, image, bytes,
                 extension == ".png" ? std::vector<int>{cv::IMWRITE_PNG_COMPRESSION, 9} : std::vector<int>{});
    return bytes;
}

// The panel in floating point, 0 to 1: in colour, or grey at half the size, which PFM holds in a fourth of the
// bytes.
cv::Mat floatingPanel(bool colour) {
    cv::Mat panel = readout::testing::panelScene("808");
    if (colour) {
        cv::cvtColor(panel, panel, cv::COLOR_GRAY2BGR);
    } else {
        cv::resize(panel, panel, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    }
    panel.convertTo(panel, CV_32F, 1.0 / 255.0);
    return panel;
}

int writeHostile(const std::filesystem::path& folder) {
    using readout::testing::Declared;
    using readout::testing::imageDeclaring;
    namespace t = readout::testing;
    std::filesystem::create_directories(folder);
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> inputs = {
        {"png-declaring-30000x30000", imageDeclaring(Declared::png, 30000, 30000)},
        {"progressive-jpeg-declaring-30000x30000", imageDeclaring(Declared::progressiveJpeg, 30000, 30000)},
        {"png-declaring-60000x60000", imageDeclaring(Declared::png, 60000, 60000)},
        {"jpeg-declaring-60000x60000", imageDeclaring(Declared::jpeg, 60000, 60000)},
        {"tiff-declaring-60000x60000", imageDeclaring(Declared::tiff, 60000, 60000)},
        {"pgm-declaring-60000x60000", imageDeclaring(Declared::pgm, 60000, 60000)},
        {"bmp-of-height-minus-2147483647", imageDeclaring(Declared::bmp, 20, -2147483647)},
        {"hdr-panel", encoded(floatingPanel(true), ".hdr")},
        {"pfm-panel", encoded(floatingPanel(false), ".pfm")},
        {"noise-1x5000", encoded(t::noise(5000, 1), ".png")},
        {"noise-5000x1", encoded(t::noise(1, 5000), ".png")},
        {"checkerboard-1px-4000x4000", encoded(t::checkerboard(4000, 4000, 1), ".png")},
        {"checkerboard-3px-4000x3000", encoded(t::checkerboard(3000, 4000, 3), ".png")},
        {"outlines-4000x3000", encoded(t::outlines(3000, 4000, 8, 12), ".png")},
        {"digit-filling-4000x4000", encoded(t::wholeImageDigit(4000), ".png")},
    };
    for (const auto& [name, bytes] : inputs) writeBytes(folder / name, bytes);
    return 0;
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
    try {
        if (argc == 3 && std::string(argv[1]) == "hostile") return writeHostile(argv[2]);
        if (argc != 4) return usage();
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
