// The learned reader: one row through the recogniser, the finder over a photo, and whole readings of a crop and of
// a photo, decoding included. The shipped models in models/ when they are there, otherwise the tests' ink-column
// network (and dark-row finder).
#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>

#include "read_row.h"
#include "row_finder.h"
#include "readout_reader.h"
#include "row_recogniser.h"
#include "support/row_networks.h"
#include "synthetic_scenes.h"

namespace readout::bench {
namespace {

constexpr int jpegQuality = 90;

std::string modelFolder() {
    static const std::string folder = [] {
        std::string error;
        cv::dnn::Net net;
        if (reader::loadRowRecogniser(READOUT_MODELS_DIR, net, error)) return std::string(READOUT_MODELS_DIR);
        const std::string fixtures = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
        testing::writeRowFinder(testing::darkRowFinderNetwork(), fixtures);
        return fixtures;
    }();
    return folder;
}

void readOneRow(benchmark::State& state) {
    cv::dnn::Net net;
    std::string error;
    if (!reader::loadRowRecogniser(modelFolder(), net, error)) return state.SkipWithError(error.c_str());
    const reader::Row row{digitLine({200, 31}, "0825170", false), {}};
    for (auto _ : state) benchmark::DoNotOptimize(reader::readRow(row, net));
}
BENCHMARK(readOneRow)->Unit(benchmark::kMillisecond);

// The finder alone on a decoded photo: scaling, standardising, one forward pass and its rows.
void findRowsInPhoto(benchmark::State& state) {
    cv::dnn::Net finder;
    std::string error;
    if (!reader::loadRowFinder(modelFolder(), finder, error)) return state.SkipWithError(error.c_str());
    const cv::Mat grey = clutteredScene({2560, 1440});
    for (auto _ : state) benchmark::DoNotOptimize(reader::findRows(grey, finder));
}
BENCHMARK(findRowsInPhoto)->Unit(benchmark::kMillisecond);

void readEncoded(benchmark::State& state, const cv::Mat& image, const char* extension) {
    char error[512];
    ReadoutReader* reader = readoutReaderOpen(modelFolder().c_str(), error, sizeof error);
    if (reader == nullptr) return state.SkipWithError(error);
    std::vector<uchar> bytes;
    cv::imencode(extension, image, bytes, {cv::IMWRITE_JPEG_QUALITY, jpegQuality});
    ReadoutReading readings[16];
    for (auto _ : state) {
        int count = 0;
        benchmark::DoNotOptimize(
            readoutReaderRead(reader, bytes.data(), static_cast<int>(bytes.size()), readings, 16, &count));
    }
    readoutReaderClose(reader);
}

void readCrop(benchmark::State& state) { readEncoded(state, digitLine({200, 31}, "0825170", false), ".png"); }
BENCHMARK(readCrop)->Unit(benchmark::kMillisecond);

void readPhoto(benchmark::State& state) { readEncoded(state, clutteredScene({2560, 1440}), ".jpg"); }
BENCHMARK(readPhoto)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace readout::bench
