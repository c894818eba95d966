// Stage and whole-image benchmarks, with OpenCV on one thread so that figures compare across machines.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "bench_network.h"

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    benchmark::AddCustomContext("opencv_threads", std::to_string(cv::getNumThreads()));
    benchmark::AddCustomContext("network", readout::bench::chooseNetwork(7).name +
                                               " (whole-scene ocrPredict falls back to constantNetwork(11))");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
