#include "cli/reader.h"

#include <chrono>

#include "files/file_bytes.h"
#include "cli/locations.h"
#include "cli/captured_stderr.h"
#include "cli/undecodable.h"
#include "readout.h"

namespace readout::cli {

namespace {

Outcome failed(const std::string& message) { return {Status::badInput, "", 0.0, message}; }

Outcome predict(const Library& library, const std::vector<unsigned char>& bytes) {
    Outcome outcome;
    int code = READOUT_OK;
    {
        const CapturedStandardError dropped;
        const auto started = std::chrono::steady_clock::now();
        code = predictText(library, bytes, outcome.text);
        outcome.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
    switch (code) {
        case READOUT_OK:
            outcome.status = outcome.text.empty() ? Status::noNumber : Status::read;
            break;
        case READOUT_NOT_AN_IMAGE:
            outcome.status = Status::badInput;
            outcome.message = describeUndecodable(bytes);
            break;
        default:
            outcome.status = Status::badInput;
            outcome.message = "recognition failed inside the library (code " + std::to_string(code) + ")";
    }
    return outcome;
}

// When trying harder, the drawing is the scan's own: the windows and variants it tried and what each read.
std::string explainScan(const Library& library, const std::vector<unsigned char>& bytes, const std::string& path) {
    char ignored[1];
    const int code = library.scanView(bytes.data(), static_cast<int>(bytes.size()), path.c_str(), ignored, 0);
    return code == READOUT_FAILED ? "cannot write " + path : "";
}

}  // namespace

std::string startReader(const NetworkFiles& network, const std::string& explainFolder, bool tryHarder,
                        Reader& reader) {
    std::string error = checkNetworkFiles(network);
    if (!error.empty()) return error;
    if (!loadLibrary(libraryCandidates(), reader.library, error)) return error;
    if (tryHarder && !loadScanLibrary(scanLibraryCandidates(), reader.library, error)) return error;
    CapturedStandardError diagnostics;
    const bool loaded = reader.library.init(network.prototxt.c_str(), network.weights.c_str());
    const std::string detail = diagnostics.release();
    if (!loaded) return describeUnreadableNetwork(network) + (detail.empty() ? "" : "\n  " + detail);
    reader.explaining = !explainFolder.empty();
    return reader.explaining ? startExplainer(network, explainFolder, reader.explainer) : "";
}

Outcome readInput(Reader& reader, const Input& input, const std::vector<unsigned char>& stdinBytes,
                  const std::string& explainName) {
    if (!input.problem.empty()) return failed(input.problem);
    std::vector<unsigned char> fileBytes;
    std::string error;
    if (!input.fromStdin && !files::readFileBytes(input.path, fileBytes, error, READOUT_MAX_IMAGE_BYTES)) {
        return failed(error);
    }
    const std::vector<unsigned char>& bytes = input.fromStdin ? stdinBytes : fileBytes;
    if (bytes.empty()) return failed(input.fromStdin ? "nothing on standard input" : "empty file");

    Outcome outcome = predict(reader.library, bytes);
    if (reader.explaining && outcome.status != Status::badInput) {
        outcome.message = reader.library.scanView
                              ? explainScan(reader.library, bytes, explainPath(reader.explainer, explainName))
                              : explainImage(reader.explainer, bytes, input.path, explainName);
    }
    return outcome;
}

}  // namespace readout::cli
