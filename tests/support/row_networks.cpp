/*
 * Builds two small networks with weights set by hand, so that their answers follow from simple
 * arithmetic, and draws images to feed them. The write functions store a network under the file
 * names the reader defines for its recogniser or finder. inkColumnNetwork and the block rows
 * depend on each other: both work in steps of four columns.
 */
#include "support/row_networks.h"

#include <cmath>

#include "finder_input.h"
#include "row_alphabet.h"
#include "row_finder.h"
#include "row_input.h"
#include "row_recogniser.h"
#include "support/fixture_networks.h"

namespace readout::testing {

namespace {

constexpr float lead = 20.0f;  // per unit of the standardised input's mean: near-certain once a column is inked
constexpr float darkLead = 2.0f, darkBias = -2.0f;  // a cell a little darker than the photo's mean is a core

}  // namespace

caffe::Network inkColumnNetwork(char symbol, int classes) {
    const int windowSize = reader::rowHeight * reader::rowColumnStride;
    std::vector<float> weights(static_cast<size_t>(classes * windowSize), 0.0f);
    // Classes other than the symbol and blank keep zero weights and this bias, so they score -20
    // whatever the input.
    std::vector<float> bias(static_cast<size_t>(classes), -lead);
    // The modulo keeps the index inside the arrays when `classes` is smaller than the reader's own
    // number.
    const int ink = reader::classOfSymbol(symbol) % classes;
    for (int i = 0; i < windowSize; ++i) {
        // The input is standardised: negative where the row is darker than its mean.
        weights[static_cast<size_t>(ink * windowSize + i)] = -lead / windowSize;
        weights[static_cast<size_t>(reader::blankClass * windowSize + i)] = lead / windowSize;
    }
    bias[static_cast<size_t>(ink)] = 0;
    bias[reader::blankClass] = 0;
    caffe::Network network;
    network.name = "ink-columns";
    network.layers.push_back(caffe::inputLayer("data", {1, 1, reader::rowHeight, 64}));
    // The window spans the row's full height and steps by its own width, so output columns share
    // no input.
    const caffe::Kernel2D window{reader::rowHeight, reader::rowColumnStride, 1, reader::rowColumnStride, 0, 0};
    network.layers.push_back(caffe::convolutionLayer("columns", "data", "columns", classes, window,
                                                     {{classes, 1, reader::rowHeight, reader::rowColumnStride}, weights},
                                                     {{classes}, bias}));
    network.layers.push_back(caffe::softmaxLayer("prob", "columns", "prob"));
    return network;
}

caffe::Network darkRowFinderNetwork(double rowHeight) {
    caffe::Network network;
    network.name = "dark-rows";
    network.layers.push_back(caffe::inputLayer("data", {1, 1, 64, 96}));
    const caffe::Kernel2D around{24, 24, reader::finderStride, reader::finderStride, 8, 8};
    network.layers.push_back(caffe::poolingLayer("around", "data", "around", caffe::PoolMethod::average, around));
    const float logHeight = static_cast<float>(std::log(rowHeight / reader::finderStride));
    // The first output is -2 times the local mean, minus 2: a mean of -1.5 gives 1, a mean of 0
    // gives -2. The second has weight 0, so its bias, the log height in strides, comes out for
    // every cell.
    network.layers.push_back(caffe::convolutionLayer("cells", "around", "cells", reader::finderOutputs, caffe::Kernel2D{},
                                                     {{reader::finderOutputs, 1, 1, 1}, {-darkLead, 0.0f}},
                                                     {{reader::finderOutputs}, {darkBias, logHeight}}));
    return network;
}

void writeRowFinder(const caffe::Network& network, const std::string& folder) {
    caffe::writeNetwork(network, folder + "/" + reader::finderDescription, folder + "/" + reader::finderWeights);
}

cv::Mat smallDisplayPhoto() {
    cv::Mat photo(480, 720, CV_8U, cv::Scalar(200));
    photo(cv::Rect(250, 200, 220, 80)).setTo(230);
    // Left edges at 280, 320, 360 and 400; the blocks keep 28 pixels of light display above and
    // below.
    for (int b = 0; b < 4; ++b) photo(cv::Rect(280 + 40 * b, 228, 20, 24)).setTo(40);
    return photo;
}

std::string writeRowModelFolder(const caffe::Network& network) {
    const std::string folder = temporaryFolder();
    writeRowModel(network, folder);
    return folder;
}

void writeRowModel(const caffe::Network& network, const std::string& folder) {
    caffe::writeNetwork(network, folder + "/" + reader::recogniserDescription, folder + "/" + reader::recogniserWeights);
}

cv::Mat blockRow(int blocks, int margin) {
    // The parentheses matter: they make `blocks` copies of level 30, where braces would make a
    // list of two levels.
    return shadedBlockRow(std::vector<int>(static_cast<size_t>(blocks), 30), margin);
}

cv::Mat shadedBlockRow(const std::vector<int>& levels, int margin) {
    const int blocks = static_cast<int>(levels.size());
    // Three blocks with margin 2 give a width of 40, with blocks at 8, 16 and 24. Multiples of
    // four keep each block inside one window of the network.
    cv::Mat row(32, 4 * (2 * blocks + 2 * margin), CV_8U, cv::Scalar(210));
    for (int b = 0; b < blocks; ++b) {
        row(cv::Rect(4 * (margin + 2 * b), 0, 4, 32)).setTo(levels[static_cast<size_t>(b)]);
    }
    return row;
}

}  // namespace readout::testing
