// One benchmark per stage, on inputs the benchmark draws itself.
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "api/recognize_image.h"
#include "bench_network.h"
#include "classify/classify_glyph.h"
#include "classify/classify_image.h"
#include "glyphs/binarize_local.h"
#include "glyphs/glyph_boxes.h"
#include "glyphs/glyph_pair.h"
#include "glyphs/segment_glyphs.h"
#include "lines/score_candidates.h"
#include "recognize/consolidate_boxes.h"
#include "recognize/extract_components.h"
#include "regions/find_text_regions.h"
#include "synthetic_scenes.h"

namespace readout::bench {
namespace {

constexpr int acceptEverything = 7;  // the fallback network that reads every glyph as a digit
const cv::Size photoSize(2048, 1152);
const cv::Size panelSize(640, 240);

cv::dnn::Net& benchNetwork() {
    static cv::dnn::Net net = loadChosen(chooseNetwork(acceptEverything));
    return net;
}

const cv::Mat& scene() {
    static const cv::Mat image = clutteredScene(photoSize);
    return image;
}

// The scene as the region finder receives it: sharpened and plain, each with its 1-pixel border.
struct BorderedScene {
    cv::Mat sharpened;
    cv::Mat plain;
};

const BorderedScene& borderedScene() {
    static const BorderedScene bordered = [] {
        BorderedScene b;
        b.sharpened = sharpenWithBorder(scene());
        cv::copyMakeBorder(scene(), b.plain, 1, 1, 1, 1, cv::BORDER_REPLICATE);
        return b;
    }();
    return bordered;
}

// A region as the recogniser pads it.
cv::Mat padded(const cv::Mat& image) {
    cv::Mat result;
    cv::copyMakeBorder(image, result, 1, 1, 1, 1, cv::BORDER_REPLICATE);
    return result;
}

const cv::Mat& panel() {
    static const cv::Mat image = padded(padded(clutteredPanel(panelSize)));
    return image;
}

const cv::Mat& sharpenedPanel() {
    static const cv::Mat image = padded(sharpenWithBorder(clutteredPanel(panelSize)));
    return image;
}

void Sharpen(benchmark::State& state) {
    for (auto _ : state) {
        const cv::Mat sharpened = sharpenWithBorder(scene());
        benchmark::DoNotOptimize(sharpened.data);
    }
    state.SetLabel("2048x1152 cluttered scene, blur + sharpen + border");
}
BENCHMARK(Sharpen)->Unit(benchmark::kMillisecond);

void FindTextRegions(benchmark::State& state) {
    const BorderedScene& input = borderedScene();
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat sharpened = input.sharpened.clone();  // the finder paints accepted boxes
        state.ResumeTiming();
        const TextRegions regions = findTextRegions(sharpened, input.plain);
        benchmark::DoNotOptimize(regions.rects.data());
        state.counters["regions"] = static_cast<double>(regions.rects.size());
    }
    state.SetLabel("2048x1152 cluttered scene");
}
BENCHMARK(FindTextRegions)->Unit(benchmark::kMillisecond);

void ExtractComponents(benchmark::State& state) {
    const bool wholeScene = state.range(0) == 1;
    const cv::Mat image = wholeScene ? padded(borderedScene().sharpened) : sharpenedPanel();
    for (auto _ : state) {
        const std::vector<ContourBox> boxes = extractComponents(image, cv::RETR_LIST);
        benchmark::DoNotOptimize(boxes.data());
        state.counters["components"] = static_cast<double>(boxes.size());
    }
    state.SetLabel(wholeScene ? "whole 2048x1152 scene (the last region)" : "640x240 cluttered panel");
}
BENCHMARK(ExtractComponents)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ConsolidateBoxes(benchmark::State& state) {
    const bool wholeScene = state.range(0) == 1;
    const cv::Mat image = wholeScene ? padded(borderedScene().sharpened) : sharpenedPanel();
    const std::vector<ContourBox> components = extractComponents(image, cv::RETR_LIST);
    for (auto _ : state) {
        const std::vector<ContourBox> boxes = consolidateBoxes(components, image.cols, image.rows);
        benchmark::DoNotOptimize(boxes.data());
    }
    state.counters["components"] = static_cast<double>(components.size());
    state.SetLabel(wholeScene ? "whole 2048x1152 scene (the last region)" : "640x240 cluttered panel");
}
BENCHMARK(ConsolidateBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ScoreCandidates(benchmark::State& state) {
    const std::vector<ContourBox> boxes =
        consolidateBoxes(extractComponents(sharpenedPanel(), cv::RETR_LIST), panel().cols, panel().rows);
    const std::vector<CandidateBox> selected = selectCandidates(boxes);
    for (auto _ : state) {
        std::vector<CandidateBox> candidates = selected;
        const std::vector<CandidateBox> accepted = scoreCandidates(candidates, panel(), benchNetwork());
        benchmark::DoNotOptimize(accepted.data());
    }
    state.counters["candidates"] = static_cast<double>(selected.size());
    state.SetLabel("640x240 cluttered panel");
}
BENCHMARK(ScoreCandidates)->Unit(benchmark::kMicrosecond);

void BinarizeLocal(benchmark::State& state) {
    const cv::Size size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const cv::Mat line = digitLine(size, std::string(static_cast<size_t>(size.width / size.height), '8'), false);
    for (auto _ : state) {
        const cv::Mat binary = binarizeLocal(line);
        benchmark::DoNotOptimize(binary.data);
    }
}
BENCHMARK(BinarizeLocal)->Args({100, 20})->Args({300, 40})->Args({600, 80})->Unit(benchmark::kMicrosecond);

void SegmentGlyphs(benchmark::State& state) {
    const cv::Mat line = digitLine({300, 40}, "0123456789", true);
    const cv::Rect whole(0, 0, line.cols, line.rows);
    size_t glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat region = line.clone();  // segmentation may invert the line in place
        state.ResumeTiming();
        const std::vector<Glyph> found = segmentGlyphs(whole, region, benchNetwork());
        glyphs = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.SetLabel("300x40 line of ten touching digits, split by the network's votes");
}
BENCHMARK(SegmentGlyphs)->Unit(benchmark::kMicrosecond);

void ForwardPass(benchmark::State& state) {
    const cv::Mat line = digitLine({24, 40}, "5", false);
    const GlyphEntry entry = *makeGlyphPair(line, cv::Rect(0, 0, 24, 40), false);
    for (auto _ : state) {
        const ImageClass result = classifyImage(entry[0], benchNetwork());
        benchmark::DoNotOptimize(result.classIndex);
    }
    state.SetLabel("one 24x24 image: blob, setInput, forward");
}
BENCHMARK(ForwardPass)->Unit(benchmark::kMicrosecond);

void ClassifyGlyph(benchmark::State& state) {
    const cv::Mat line = digitLine({24, 40}, "5", false);
    const GlyphEntry entry = *makeGlyphPair(line, cv::Rect(0, 0, 24, 40), false);
    for (auto _ : state) benchmark::DoNotOptimize(classifyGlyph(entry, benchNetwork()));
    state.SetLabel("both images of one glyph entry");
}
BENCHMARK(ClassifyGlyph)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace readout::bench
