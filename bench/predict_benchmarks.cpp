// The whole of ocrPredict on encoded images, beside cv::imdecode alone on the same bytes.
#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "bench_network.h"
#include "readout.h"
#include "synthetic_scenes.h"

namespace readout::bench {
namespace {

constexpr int readNothing = 11;     // the fallback for whole scenes: every region is searched to the end
constexpr int acceptEverything = 7;  // the fallback for crops: every glyph is read
constexpr int answerCapacity = 64;
constexpr int jpegQuality = 90;

struct EncodedInput {
    // Only the pointer is kept, so a name has to live as long as the table; the string literals
    // passed to add do.
    const char* name;
    std::vector<uchar> bytes;
    int fallbackClass;
};

// Encoded once, on the first call, so that OcrPredict and Imdecode time the very same bytes. The
// order of the entries gives the indexes that the benchmarks take as their argument.
const std::vector<EncodedInput>& inputs() {
    static const std::vector<EncodedInput> all = [] {
        std::vector<EncodedInput> list;
        auto add = [&](const char* name, const cv::Mat& image, const char* extension, int fallbackClass) {
            std::vector<uchar> bytes;
            cv::imencode(extension, image, bytes, {cv::IMWRITE_JPEG_QUALITY, jpegQuality});
            list.push_back({name, std::move(bytes), fallbackClass});
        };
        const cv::Mat scene = clutteredScene({2048, 1152});
        add("scene 2048x1152 jpeg", scene, ".jpg", readNothing);
        add("scene 2048x1152 png", scene, ".png", readNothing);
        add("panel 640x240 jpeg", clutteredPanel({640, 240}), ".jpg", readNothing);
        add("crop 200x31 png", digitLine({200, 31}, "0825170", false), ".png", acceptEverything);
        return list;
    }();
    return all;
}

// ocrInit is process-wide: load the network a benchmark needs only when it changes.
void loadNetworkFor(int fallbackClass) {
    // -1 matches neither fallback class, so the first call loads. The value changes only after
    // ocrInit has succeeded.
    static int loaded = -1;
    if (loaded == fallbackClass) return;
    const NetworkChoice choice = chooseNetwork(fallbackClass);
    if (!ocrInit(choice.prototxt.c_str(), choice.weights.c_str())) throw std::runtime_error("no network");
    loaded = fallbackClass;
}

void OcrPredict(benchmark::State& state) {
    const EncodedInput& input = inputs()[static_cast<size_t>(state.range(0))];
    // Encoding the inputs and loading the network happen ahead of the loop, which keeps both out
    // of the timing.
    loadNetworkFor(input.fallbackClass);
    char text[answerCapacity];
    for (auto _ : state) {
        const int code = ocrPredict(input.bytes.data(), static_cast<int>(input.bytes.size()), text, answerCapacity);
        // Keeps the compiler from discarding a result that nothing else uses.
        benchmark::DoNotOptimize(code);
    }
    state.SetLabel(std::string(input.name) + ", " + chooseNetwork(input.fallbackClass).name);
}
// Both ends are included: indexes 0 to 3 cover the four inputs, and a fifth needs a higher bound
// here and for Imdecode.
BENCHMARK(OcrPredict)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void Imdecode(benchmark::State& state) {
    const EncodedInput& input = inputs()[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        // The Mat is created inside the loop, so each pass also pays for allocating its pixels.
        const cv::Mat image = cv::imdecode(input.bytes, cv::IMREAD_GRAYSCALE);
        benchmark::DoNotOptimize(image.data);
    }
    state.SetLabel(input.name);
}
BENCHMARK(Imdecode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace readout::bench
