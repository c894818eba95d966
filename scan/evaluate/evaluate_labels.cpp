// Reads every image of a labels file (columns path, expected, mode, source; paths relative to the file) with
// plain ocrPredict and with scanPredict, and prints per source and overall how many each read right, exactly
// and by digits only (a whole-litres label by its match in both), the time per image, and the images plain read
// right that the scan lost.
//
//   readout-scan-evaluate LABELS.tsv [--network PROTOTXT CAFFEMODEL] [--source NAME] [--each] [--views FOLDER]
//
// --views writes the debug view of every scan into FOLDER, one PNG per image, named by its row.
#include <opencv2/core/utility.hpp>
#include <readout.h>
#include <readout_scan.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "files/file_bytes.h"
#include "labels/labels_file.h"
#include "labels/reading_match.h"

namespace {

using readout::labels::Label;
using readout::labels::matchesLabel;
using readout::labels::matchesWithoutPoint;
using readout::labels::matchesWithPoint;

// Bytes in each answer buffer, the terminating zero included.
constexpr int answerCapacity = 4096;

// Running sums for one source, or for all of them. The seconds are totals over the images and
// become a mean only when printed.
struct Tally {
    int images = 0;
    int plainExact = 0, plainDigits = 0, scanExact = 0, scanDigits = 0;
    // Images where the plain answer matched the label and the scan's did not; gains are not netted
    // against them.
    int lost = 0;
    double plainSeconds = 0.0, scanSeconds = 0.0;
};

// Runs one read and adds its duration to seconds, so a tally can be passed straight in. The buffer
// is zeroed before the clock starts: a read that writes nothing yields an empty string, which is
// then compared with the label like any other answer. The read's return value is not looked at.
template <typename Read>
std::string timed(Read read, const std::vector<unsigned char>& bytes, double& seconds) {
    std::vector<char> text(answerCapacity, '\0');
    const auto start = std::chrono::steady_clock::now();
    read(bytes.data(), static_cast<int>(bytes.size()), text.data(), answerCapacity);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return text.data();
}

double percent(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

// The times are mean milliseconds per image: 3 seconds over 12 images print as 250. The divisor is
// at least 1, so a tally without images prints zeros.
void printTally(const std::string& name, const Tally& t) {
    std::printf("%-22s %6d %6d %5.1f%% %6d %5.1f%% | %6d %5.1f%% %6d %5.1f%% | %8.0f %8.0f | %4d\n", name.c_str(),
                t.images, t.plainExact, percent(t.plainExact, t.images), t.plainDigits,
                percent(t.plainDigits, t.images), t.scanExact, percent(t.scanExact, t.images), t.scanDigits,
                percent(t.scanDigits, t.images), 1000.0 * t.plainSeconds / std::max(t.images, 1),
                1000.0 * t.scanSeconds / std::max(t.images, 1), t.lost);
}

}  // namespace

// Exits with 2 for missing arguments or an unreadable labels or image file, 3 when the network
// does not load, and 0 once the table is printed, however many answers were wrong.
int main(int argc, char** argv) {
    // Times per image on one core, as a host that reads one image per thread sees them.
    cv::setNumThreads(1);
    std::string labels, prototxt = READOUT_DEFAULT_PROTOTXT, weights = READOUT_DEFAULT_WEIGHTS, onlySource;
    std::string views;
    bool each = false;
    for (int i = 1; i < argc; ++i) {
        // An option is taken only when its values follow it, so argv is not read past its end. An
        // argument that matches no option is the labels path, and the last such one counts.
        if (!std::strcmp(argv[i], "--network") && i + 2 < argc) {
            prototxt = argv[++i];
            weights = argv[++i];
        } else if (!std::strcmp(argv[i], "--source") && i + 1 < argc) {
            onlySource = argv[++i];
        } else if (!std::strcmp(argv[i], "--views") && i + 1 < argc) {
            views = argv[++i];
        } else if (!std::strcmp(argv[i], "--each")) {
            each = true;
        } else {
            labels = argv[i];
        }
    }
    if (labels.empty()) {
        std::fprintf(stderr, "usage: %s LABELS.tsv [--network PROTOTXT CAFFEMODEL] [--source NAME] [--each] [--views FOLDER]\n", argv[0]);
        return 2;
    }
    readout::labels::LabelsFile file;
    std::string error;
    if (!readout::labels::loadLabels(labels, file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // The network has to be loaded before the first read below.
    if (!ocrInit(prototxt.c_str(), weights.c_str())) {
        std::fprintf(stderr, "cannot load the network %s %s\n", prototxt.c_str(), weights.c_str());
        return 3;
    }
    std::map<std::string, Tally> bySource;
    Tally overall;
    int index = 0;
    for (const Label& row : file.labels) {
        // Counted before the source filter, so a row keeps its number, and its view the same file
        // name, whether or not --source is given.
        ++index;
        if (!onlySource.empty() && row.source != onlySource) continue;
        const std::string path = readout::labels::imagePathOf(file, row);
        std::vector<unsigned char> bytes;
        // One unreadable image ends the run before the table is printed, so the figures do not
        // silently cover fewer images.
        if (!readout::files::readFileBytes(path, bytes, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 2;
        }
        // The first image of a source creates its zeroed tally here; the reference lets both timed
        // calls add to it directly.
        Tally& tally = bySource[row.source];
        const std::string plain = timed(ocrPredict, bytes, tally.plainSeconds);
        const std::string scan = timed(scanPredict, bytes, tally.scanSeconds);
        if (!views.empty()) {
            // The view comes from a further scan made outside timed, so drawing and writing the
            // PNG do not count towards the scan's time.
            std::vector<char> text(answerCapacity, '\0');
            const std::string png = views + "/" + std::to_string(index) + ".png";
            scanDebugView(bytes.data(), static_cast<int>(bytes.size()), png.c_str(), text.data(), answerCapacity);
        }
        const bool plainExact = matchesWithPoint(plain, row.expected, row.mode);
        const bool scanExact = matchesWithPoint(scan, row.expected, row.mode);
        const bool plainDigits = matchesWithoutPoint(plain, row.expected, row.mode);
        const bool scanDigits = matchesWithoutPoint(scan, row.expected, row.mode);
        // Whether an answer is right follows the label's own mode and is judged apart from the
        // exact and digits columns; only this verdict decides what counts as lost.
        const bool plainRight = matchesLabel(plain, row.expected, row.mode);
        const bool scanRight = matchesLabel(scan, row.expected, row.mode);
        ++tally.images;
        tally.plainExact += plainExact;
        tally.plainDigits += plainDigits;
        tally.scanExact += scanExact;
        tally.scanDigits += scanDigits;
        tally.lost += plainRight && !scanRight;
        if (each)
            std::printf("%d\t%s\t%s\texpected %s\tplain %s\tscan %s%s\n", index, row.source.c_str(), row.path.c_str(),
                        row.expected.c_str(), plain.c_str(), scan.c_str(),
                        plainRight && !scanRight ? "\tLOST" : "");
        // Flushed after each image so that the lines appear during a long run even when the output
        // goes to a file or a pipe.
        std::fflush(stdout);
    }
    std::printf("%-22s %6s %13s %13s | %13s %13s | %8s %8s | %4s\n", "source", "images", "plain exact",
                "plain digits", "scan exact", "scan digits", "plain ms", "scan ms", "lost");
    // Sources print in name order, as the map keeps them. The overall line is built from summed
    // counts, so larger sources weigh more: 90 of 90 right in one and 0 of 10 in another give 90%,
    // not 50%.
    for (const auto& [source, tally] : bySource) {
        printTally(source, tally);
        overall.images += tally.images;
        overall.plainExact += tally.plainExact;
        overall.plainDigits += tally.plainDigits;
        overall.scanExact += tally.scanExact;
        overall.scanDigits += tally.scanDigits;
        overall.lost += tally.lost;
        overall.plainSeconds += tally.plainSeconds;
        overall.scanSeconds += tally.scanSeconds;
    }
    printTally("overall", overall);
    return 0;
}
