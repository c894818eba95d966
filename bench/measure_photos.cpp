// Times ocrPredict on every photo of a labels file (columns path, expected, mode, source), beside cv::imdecode
// alone on the same bytes and beside the first stages every image passes (decoding, the fixed sharpening, region
// finding), with OpenCV on one thread. Reports per source and overall; --tsv writes one row per photo for other
// tools to compare against. --budget instead reads each photo once and reports the most any one of them spent of
// each allowance of the recognition budget, beside the allowance.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "api/recognize_image.h"
#include "common/recognition_budget.h"
#include "decode/decode_image.h"
#include "bench_network.h"
#include "files/file_bytes.h"
#include "labels/labels_file.h"
#include "labels/reading_match.h"
#include "readout.h"
#include "regions/find_text_regions.h"

namespace {

constexpr int defaultRepeats = 5;
constexpr int rejectClass = 11;  // the fallback network reads nothing
constexpr int answerCapacity = 256;

// A photo of a labels file, or one named by --images: that one has no reading to compare with.
struct Photo {
    readout::labels::Label label;
    std::string file;  // where its bytes are
    // Stays false for --images, so such a photo adds nothing to either side of the
    // correct/labelled column.
    bool labelled = false;
};

// One photo's outcome. The times are medians over the repeats, while the answer, code and size are
// those of the last repeat.
struct Measured {
    Photo photo;
    double decodeMs = 0.0;
    double firstStagesMs = 0.0;
    double predictMs = 0.0;
    std::string answer;
    int code = 0;
    int cols = 0;
    int rows = 0;
};

// What the command line asked for. parse ensures that exactly one of labels and images is filled;
// empty model paths leave the choice to chooseNetwork, and an empty tsv means that no file is
// written.
struct Options {
    std::string labels;
    std::string prototxt;
    std::string weights;
    std::string tsv;
    bool budget = false;
    std::vector<std::string> images;
    int repeats = defaultRepeats;
};

bool listPhotos(const Options& options, std::vector<Photo>& photos, std::string& error) {
    // The path doubles as the label's path for the reports, and the source "images" gives these
    // photos a group of their own in the table.
    for (const std::string& image : options.images) photos.push_back({{image, "", {}, "images"}, image, false});
    if (options.labels.empty()) return true;
    readout::labels::LabelsFile file;
    if (!readout::labels::loadLabels(options.labels, file, error)) return false;
    for (const readout::labels::Label& label : file.labels) {
        photos.push_back({label, readout::labels::imagePathOf(file, label), true});
    }
    return true;
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string error;
    // The path is put before the reason, since the message has to name the photo among many.
    if (!readout::files::readFileBytes(path, bytes, error)) throw std::runtime_error(path + ": " + error);
    return bytes;
}

// steady_clock does not jump when the system time is adjusted, so a difference cannot come out
// negative.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy because it sorts. An even count averages the middle two: {4, 1, 3, 2} gives 0.5 *
// (2 + 3) = 2.5, while {4, 1, 3} gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

bool isCorrect(const Measured& m) {
    return m.photo.labelled && readout::labels::matchesLabel(m.answer, m.photo.label.expected, m.photo.label.mode);
}

// What every image costs before any region is read, as recognition does it: decoding, the sharpened copy with
// its border, the bordered plain image, region finding.
double firstStagesMilliseconds(const std::vector<unsigned char>& bytes) {
    const auto start = std::chrono::steady_clock::now();
    cv::Mat image = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    // The sharpened copy is taken before the next line borders the plain image; the other way
    // round it would be made from an image that already has a border.
    cv::Mat sharpened = readout::sharpenWithBorder(image);
    // Repeating the edge pixels avoids a false edge around the picture, which a border of constant
    // colour could add.
    cv::copyMakeBorder(image, image, 1, 1, 1, 1, cv::BORDER_REPLICATE);
    readout::findTextRegions(sharpened, image);
    return millisecondsSince(start);
}

// Decode, the first stages and recognition alternate, so that both see the same state of caches and clock.
Measured measure(const Photo& photo, int repeats) {
    // Read once, before any clock starts, so that no figure includes disk time.
    const std::vector<unsigned char> bytes = readBytes(photo.file);
    Measured m;
    m.photo = photo;
    std::vector<double> decode;
    std::vector<double> firstStages;
    std::vector<double> predict;
    char text[answerCapacity];
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        const cv::Mat image = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
        decode.push_back(millisecondsSince(start));
        m.cols = image.cols;
        m.rows = image.rows;

        firstStages.push_back(firstStagesMilliseconds(bytes));

        start = std::chrono::steady_clock::now();
        m.code = ocrPredict(bytes.data(), static_cast<int>(bytes.size()), text, answerCapacity);
        predict.push_back(millisecondsSince(start));
        m.answer = text;
    }
    // Medians keep a few disturbed runs from moving the figure: with the default 5 repeats, two
    // slow ones still leave the middle value among the other three.
    m.decodeMs = median(decode);
    m.firstStagesMs = median(firstStages);
    m.predictMs = median(predict);
    return m;
}

// Prints one table row. Both ratios divide totals, so slow photos weigh more than quick ones:
// predictions of 10 and 90 ms over decodes of 5 and 20 ms give 100 / 25 = 4.00, not the mean of
// 2.0 and 4.5.
void reportGroup(const std::string& name, const std::vector<const Measured*>& group) {
    std::vector<double> predict;
    std::vector<double> decode;
    double slowest = 0.0;
    double predictTotal = 0.0;
    double decodeTotal = 0.0;
    double firstStagesTotal = 0.0;
    int correct = 0;
    int labelled = 0;
    for (const Measured* m : group) {
        predict.push_back(m->predictMs);
        decode.push_back(m->decodeMs);
        slowest = std::max(slowest, m->predictMs);
        predictTotal += m->predictMs;
        decodeTotal += m->decodeMs;
        firstStagesTotal += m->firstStagesMs;
        // The bool adds 0 or 1, which makes this the denominator of the correct column.
        labelled += m->photo.labelled;
        if (isCorrect(*m)) ++correct;
    }
    // With no decoding time, as in an empty group, the ratio is shown as 0.00 instead of dividing
    // by zero.
    const auto perDecode = [&](double total) { return decodeTotal > 0 ? total / decodeTotal : 0.0; };
    std::printf("| %-20s | %6zu | %9.3f | %9.3f | %9.3f | %6.2f | %12.2f | %4d/%-4d |\n", name.c_str(), group.size(),
                median(predict), slowest, median(decode), perDecode(predictTotal), perDecode(firstStagesTotal),
                correct, labelled);
}

// One row per photo, with fields in the order of the header line; the two must change together.
// Mode is left blank for an unlabelled photo, whose label holds just a default value that would
// look like a real one.
void writeTsv(const std::string& path, const std::vector<Measured>& all) {
    std::ofstream out(path);
    out << "path\texpected\tmode\tsource\tanswer\tcode\tcols\trows\tdecode_ms\tpredict_ms\n";
    for (const Measured& m : all) {
        const readout::labels::Label& label = m.photo.label;
        out << label.path << '\t' << label.expected << '\t'
            << (m.photo.labelled ? readout::labels::modeName(label.mode) : "") << '\t' << label.source << '\t'
            << m.answer << '\t' << m.code << '\t' << m.cols << '\t' << m.rows << '\t' << m.decodeMs << '\t'
            << m.predictMs << '\n';
    }
}

// The most one photo spent of one allowance, and which photo.
struct Most {
    std::string what;
    int64_t allowed;
    int64_t spent = 0;
    std::string photo = "-";

    void see(int64_t amount, const std::string& path) {
        // Ties keep the earlier photo, and an amount of 0 leaves the "-" in place.
        if (amount <= spent) return;
        spent = amount;
        photo = path;
    }
};

// Finds the peak use of each allowance across the photos. Spending is not counted directly: it is
// the full budget minus what recognizeImage reports as left, so an allowance of 1000 with 300 left
// counts as 700.
void reportBudget(const std::vector<Photo>& photos, const readout::bench::NetworkChoice& network) {
    cv::dnn::Net net = readout::bench::loadChosen(network);
    const readout::RecognitionBudget full;
    // The calls to see below address these rows by index, 0 to 7, so a row inserted or moved here
    // needs the same change there.
    Most most[] = {{"contours traced", full.contours},
                   {"candidate boxes shown to the network", full.candidates},
                   {"boxes pooled for line grouping", full.lineBoxes},
                   {"pixels of lines binarised", full.linePixels},
                   {"ordered terms of the local threshold", full.thresholdTerms},
                   {"glyph reads", full.glyphReads},
                   {"boxes read as digits in one region", readout::maxAcceptedInRegion},
                   {"region boxes of one image", static_cast<int64_t>(readout::maxRegionBoxes)}};
    for (const Photo& photo : photos) {
        const std::vector<unsigned char> bytes = readBytes(photo.file);
        const auto decoded =
            readout::decode::decodeImageBounded(bytes.data(), bytes.size(), readout::decode::Colour::grey);
        // An image that could not be decoded has no stages to run and leaves the maxima as they
        // are.
        if (decoded.image.empty()) continue;
        // The preparation below works on a copy, because recognizeImage later needs the decoded
        // image without the border.
        cv::Mat image = decoded.image.clone();
        cv::Mat sharpened = readout::sharpenWithBorder(image);
        cv::copyMakeBorder(image, image, 1, 1, 1, 1, cv::BORDER_REPLICATE);
        // Region finding is run here on its own for the last row of the table, which counts the
        // boxes found; the other rows come from the report of recognizeImage.
        const readout::TextRegions regions = readout::findTextRegions(sharpened, image);

        image = decoded.image;
        readout::StageReport report;
        readout::recognizeImage(image, net, &report);
        const readout::RecognitionBudget& left = report.budgetLeft;
        const std::string& path = photo.label.path;
        most[0].see(full.contours - left.contours, path);
        most[1].see(full.candidates - left.candidates, path);
        most[2].see(full.lineBoxes - left.lineBoxes, path);
        most[3].see(full.linePixels - left.linePixels, path);
        most[4].see(full.thresholdTerms - left.thresholdTerms, path);
        most[5].see(full.glyphReads - left.glyphReads, path);
        // This limit holds for a single region, so each region is offered separately and the
        // largest one counts, not their sum.
        for (const readout::RegionReport& region : report.regions)
            most[6].see(static_cast<int64_t>(region.accepted.size()), path);
        most[7].see(static_cast<int64_t>(regions.rects.size()) - 1, path);  // the whole image is no box
    }
    std::printf("network: %s; %zu photos, each read once\n\n", network.name.c_str(), photos.size());
    std::printf("| allowance | allowed | most one photo needed | times over that | photo |\n|---|---|---|---|---|\n");
    for (const Most& m : most) {
        // The headroom: an allowance of 1000 with a peak of 250 prints 4.0. A peak of 0 prints
        // 0.0, which means unused, not exhausted.
        std::printf("| %s | %lld | %lld | %.1f | %s |\n", m.what.c_str(), static_cast<long long>(m.allowed),
                    static_cast<long long>(m.spent), m.spent > 0 ? static_cast<double>(m.allowed) / m.spent : 0.0,
                    m.photo.c_str());
    }
}

void usage() {
    std::cerr << "usage: measure_photos [--model PROTOTXT CAFFEMODEL] [--repeat N] [--tsv OUT] LABELS.tsv\n"
                 "       measure_photos [--model PROTOTXT CAFFEMODEL] [--repeat N] --images IMAGE...\n"
                 "       measure_photos [--model PROTOTXT CAFFEMODEL] --budget LABELS.tsv | --images IMAGE...\n"
                 "Without --model: models/readout.* when present, else a fixture network that reads nothing.\n";
}

// Reads the arguments from left to right. Options that take values are matched only when enough
// arguments follow, which keeps the ++i steps inside argv; errors are thrown for main to print
// with the usage text.
Options parse(int argc, char** argv) {
    Options o;
    bool images = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--model" && i + 2 < argc) {
            o.prototxt = argv[++i];
            o.weights = argv[++i];
        } else if (arg == "--repeat" && i + 1 < argc) {
            // At least one run is needed to have an answer and times, so "--repeat 0" runs once.
            // stoi throws on text that is no number, which also ends in the usage text.
            o.repeats = std::max(1, std::stoi(argv[++i]));
        } else if (arg == "--tsv" && i + 1 < argc) {
            o.tsv = argv[++i];
        } else if (arg == "--budget") {
            o.budget = true;
        } else if (arg == "--images") {
            images = true;
        } else if (images) {
            // Once --images has been seen, arguments that match no option are images, so options
            // may still stand between them: "--images a.jpg --repeat 3 b.jpg" gives two photos and
            // three repeats.
            o.images.push_back(arg);
        } else if (o.labels.empty()) {
            o.labels = arg;
        } else {
            throw std::invalid_argument("unexpected argument " + arg);
        }
    }
    // The two sides are equal when both lists are empty or both are filled, so this refuses no
    // input as well as two kinds of it.
    if (o.labels.empty() == o.images.empty()) throw std::invalid_argument("give a labels file or --images");
    return o;
}

}  // namespace

// Exits with 2 for a wrong command line and with 1 when the network or the labels file cannot be
// loaded.
int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        usage();
        return 2;
    }
    cv::setNumThreads(1);

    const readout::bench::NetworkChoice network =
        readout::bench::chooseNetwork(options.prototxt, options.weights, rejectClass);
    // ocrPredict takes no network argument, so the one it uses has to be loaded here, before the
    // first measurement.
    if (!ocrInit(network.prototxt.c_str(), network.weights.c_str())) {
        std::cerr << "cannot load the network " << network.name << "\n";
        return 1;
    }

    std::vector<Photo> photos;
    std::string error;
    if (!listPhotos(options, photos, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    // This mode returns before anything is timed, so --repeat and --tsv have no effect in it.
    if (options.budget) {
        reportBudget(photos, network);
        return 0;
    }

    std::vector<Measured> all;
    for (const Photo& photo : photos) all.push_back(measure(photo, options.repeats));
    if (!options.tsv.empty()) writeTsv(options.tsv, all);

    // The groups hold pointers into all, so they are built only after it is complete; a later
    // push_back could move the elements. The map also puts the sources in alphabetical order.
    std::map<std::string, std::vector<const Measured*>> bySource;
    std::vector<const Measured*> everything;
    for (const Measured& m : all) {
        bySource[m.photo.label.source].push_back(&m);
        everything.push_back(&m);
    }
    std::printf("network: %s; OpenCV threads: %d; each photo %d times, median of the runs\n\n", network.name.c_str(),
                cv::getNumThreads(), options.repeats);
    std::printf("| %-20s | %6s | %9s | %9s | %9s | %6s | %12s | %9s |\n", "source", "photos", "median ms",
                "slowest ms", "decode ms", "ratio", "first stages", "correct");
    // Each run of dashes is two longer than its column's width, for the spaces beside the bars: 20
    // + 2 = 22 for the source.
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(22, '-').c_str(), std::string(8, '-').c_str(),
                std::string(11, '-').c_str(), std::string(11, '-').c_str(), std::string(11, '-').c_str(),
                std::string(8, '-').c_str(), std::string(14, '-').c_str(), std::string(11, '-').c_str());
    for (const auto& [source, group] : bySource) reportGroup(source, group);
    reportGroup("all", everything);
    std::printf("\nratio: total ocrPredict time / total cv::imdecode time on the same bytes (target <= 2.5)\n");
    std::printf("first stages: total time of decoding, sharpening and region finding / total cv::imdecode time\n");
    const auto slowest = std::max_element(all.begin(), all.end(), [](const Measured& a, const Measured& b) {
        return a.predictMs < b.predictMs;
    });
    // max_element returns end() for an empty list, which must not be dereferenced.
    if (slowest != all.end()) {
        std::printf("slowest photo: %s (%dx%d), %.3f ms\n", slowest->photo.label.path.c_str(), slowest->cols,
                    slowest->rows, slowest->predictMs);
    }
    return 0;
}
