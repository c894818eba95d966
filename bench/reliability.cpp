// The reliability table: writes every hostile input into a scratch folder, reads each in a fresh process through
// libreadout.so (ocrPredict), libreadout-scan.so (scanPredict) and libreadout-reader.so (readoutReaderRead, with
// the model folder beside the network) with OpenCV on one thread, and prints one
// Markdown row per input: the code, the time of the call, and the process's peak resident memory (the network
// and the file's bytes included).
//   readout-reliability [--model PROTOTXT CAFFEMODEL] [--only TEXT] [--no-scan]
//   readout-reliability --read ocr|scan|learned FILE PROTOTXT CAFFEMODEL  one measurement, as each row's process does
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <readout.h>
#include <readout_reader.h>
#include <readout_scan.h>

#include "files/file_bytes.h"
#include "hostile_inputs.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned secondsAllowed = 600;  // a reading that takes longer is stopped and shown as such
constexpr int answerCapacity = 256;
constexpr int readingCapacity = 16;

// The learned reader's code for the bytes.
int learnedRead(ReadoutReader* reader, const std::vector<unsigned char>& bytes) {
    ReadoutReading readings[readingCapacity];
    int count = 0;
    return readoutReaderRead(reader, bytes.data(), static_cast<int>(bytes.size()), readings, readingCapacity, &count);
}

struct Measurement {
    bool finished = false;
    std::string code = "-";
    double milliseconds = 0.0;
    long peakKilobytes = 0;
};

int readOne(const std::string& api, const std::string& file, const std::string& prototxt,
            const std::string& weights) {
    cv::setNumThreads(1);
    // The learned reader opens the model folder that holds the glyph network.
    char openError[512];
    ReadoutReader* reader = api == "learned"
                                ? readoutReaderOpen(fs::path(prototxt).parent_path().c_str(), openError, sizeof openError)
                                : nullptr;
    if (api == "learned" ? reader == nullptr : !ocrInit(prototxt.c_str(), weights.c_str())) return 2;
    std::vector<unsigned char> bytes;
    std::string error;
    if (!readout::files::readFileBytes(file, bytes, error)) return 2;
    alarm(secondsAllowed);
    char text[answerCapacity];
    const auto started = std::chrono::steady_clock::now();
    const int size = static_cast<int>(bytes.size());
    const int code = api == "scan"      ? scanPredict(bytes.data(), size, text, answerCapacity)
                     : api == "learned" ? learnedRead(reader, bytes)
                                        : ocrPredict(bytes.data(), size, text, answerCapacity);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d %.1f\n", code, ms);
    readoutReaderClose(reader);
    return 0;
}

// Runs this program again to read one file, so that the peak memory is that reading's alone.
Measurement measure(const std::string& api, const std::string& file, const std::string& prototxt,
                    const std::string& weights) {
    int output[2];
    if (::pipe(output) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::execl("/proc/self/exe", "readout-reliability", "--read", api.c_str(), file.c_str(), prototxt.c_str(),
                weights.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(output[1]);
    std::string reply;
    char buffer[128];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, got);
    ::close(output[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Measurement m;
    m.peakKilobytes = usage.ru_maxrss;
    int code = 0;
    double ms = 0.0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::sscanf(reply.c_str(), "%d %lf", &code, &ms) == 2) {
        m.finished = true;
        m.code = std::to_string(code);
        m.milliseconds = ms;
    }
    return m;
}

std::string cells(const Measurement& m) {
    char text[96];
    if (!m.finished) {
        std::snprintf(text, sizeof text, "stopped | > %u s | %.0f MB", secondsAllowed, m.peakKilobytes / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%s | %.2f ms | %.0f MB", m.code.c_str(), m.milliseconds,
                      m.peakKilobytes / 1024.0);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "--read") return readOne(args[1], args[2], args[3], args[4]);

    std::string prototxt = READOUT_DEFAULT_PROTOTXT;
    std::string weights = READOUT_DEFAULT_WEIGHTS;
    std::string only;
    bool scan = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--model" && i + 2 < args.size()) {
            prototxt = args[++i];
            weights = args[++i];
        } else if (args[i] == "--only" && i + 1 < args.size()) {
            only = args[++i];
        } else if (args[i] == "--no-scan") {
            scan = false;
        } else {
            std::cerr << "usage: readout-reliability [--model PROTOTXT CAFFEMODEL] [--only TEXT] [--no-scan]\n";
            return 2;
        }
    }

    char scratchName[] = "/tmp/readout-reliability-XXXXXX";
    if (::mkdtemp(scratchName) == nullptr) return 1;
    const fs::path scratch = scratchName;
    std::printf("| input | ocrPredict code | time | peak memory | scanPredict code | time | peak memory |"
                " readoutReaderRead code | time | peak memory |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    int index = 0;
    for (const readout::bench::HostileInput& input : readout::bench::hostileInputs()) {
        if (!only.empty() && input.kind.find(only) == std::string::npos) continue;
        const std::string file = (scratch / ("input-" + std::to_string(index++))).string();
        input.write(file);
        const std::string scanCells = scan ? cells(measure("scan", file, prototxt, weights)) : "- | - | -";
        std::printf("| %s | %s | %s | %s |\n", input.kind.c_str(),
                    cells(measure("ocr", file, prototxt, weights)).c_str(), scanCells.c_str(),
                    cells(measure("learned", file, prototxt, weights)).c_str());
        std::fflush(stdout);
        fs::remove(file);
    }
    fs::remove_all(scratch);
    return 0;
}
