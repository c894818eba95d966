/*
 * Prepares one of the engines and puts inputs through it, giving the same kind of Outcome
 * whichever engine ran. chooseModels finds the model files, startReader loads libraries and models
 * into a Reader, and readInput turns a path or the bytes of standard input into an answer and,
 * when asked, a drawing. The exact and harder engines share one path and differ in whether the
 * scan library was loaded; the learned engine has its own library and handle. A Reader is fit for
 * reading only after startReader has returned "".
 */
#include "host/reader.h"

#include <chrono>

#include "host/captured_stderr.h"
#include "host/explain_readings.h"
#include "host/locations.h"
#include "host/row_model.h"
#include "host/undecodable.h"
#include "files/file_bytes.h"
#include "readout.h"

namespace readout::host {

namespace {

// settle takes codes from both libraries but switches on the READOUT_ names alone, so the build
// must stop if the values ever part.
static_assert(int{READOUT_READER_OK} == int{READOUT_OK} &&
                  int{READOUT_READER_NOT_AN_IMAGE} == int{READOUT_NOT_AN_IMAGE},
              "the reader's codes mean what ocrPredict's do");

// failedInsideLibrary knows such an outcome by this beginning, so no other badInput message should
// start with it.
constexpr const char* failedInsideMessage = "recognition failed inside the library";

Outcome failed(const std::string& message) { return {Status::badInput, "", 0.0, message}; }

// Runs an engine's read call with the image libraries' own diagnostics dropped, and times it.
template <typename Read>
int timedRead(Outcome& outcome, const Read& read) {
    // Made before the clock starts, so setting up the capture does not count as reading time.
    const CapturedStandardError dropped;
    const auto started = std::chrono::steady_clock::now();
    const int code = read();
    outcome.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return code;
}

// The status an engine's code gives the outcome, and what to tell the user when it is no reading.
void settle(int code, const std::vector<unsigned char>& bytes, Outcome& outcome) {
    switch (code) {
        case READOUT_OK:
            // An OK code with no text means noNumber, so outcome.text must be filled in before
            // settle is called.
            outcome.status = outcome.text.empty() ? Status::noNumber : Status::read;
            break;
        case READOUT_NOT_AN_IMAGE:
            outcome.status = Status::badInput;
            outcome.message = describeUndecodable(bytes);
            break;
        default:
            outcome.status = Status::badInput;
            outcome.message = std::string(failedInsideMessage) + " (code " + std::to_string(code) + ")";
    }
}

Outcome predict(const Library& library, const std::vector<unsigned char>& bytes) {
    Outcome outcome;
    const int code = timedRead(outcome, [&] { return predictText(library, bytes, outcome.text); });
    // The single answer also goes in as an unmeasured reading, so readings and text agree; an
    // empty text adds none.
    if (!outcome.text.empty()) outcome.readings.push_back({outcome.text});
    settle(code, bytes, outcome);
    return outcome;
}

Outcome readLearned(const Reader& reader, const std::vector<unsigned char>& bytes) {
    Outcome outcome;
    const int code =
        timedRead(outcome, [&] { return readReadings(reader.readerLibrary, reader.learned, bytes, outcome.readings); });
    if (!outcome.readings.empty()) outcome.text = outcome.readings.front().text;
    settle(code, bytes, outcome);
    return outcome;
}

// When trying harder, the drawing is the scan's own: the windows and variants it tried and what each read.
std::string explainScan(const Library& library, const std::vector<unsigned char>& bytes, const std::string& path) {
    // The text of this call is not wanted, so its buffer is one byte and its capacity is passed as
    // 0. Only READOUT_FAILED is reported as a drawing that could not be written.
    char ignored[1];
    const int code = library.scanView(bytes.data(), static_cast<int>(bytes.size()), path.c_str(), ignored, 0);
    return code == READOUT_FAILED ? "cannot write " + path : "";
}

std::string explain(Reader& reader, const std::vector<unsigned char>& bytes, const std::string& title,
                    const Outcome& outcome, const std::string& explainName) {
    const std::string path = explainPath(reader.explainer, explainName);
    if (reader.engine == Engine::learned)
        return drawRowsAndReadings(bytes, *reader.explainModels, outcome.readings, title, path);
    // Whether scanView is set is what tells the harder engine from the exact one here.
    if (reader.library.scanView) return explainScan(reader.library, bytes, path);
    return explainImage(reader.explainer, bytes, title, explainName);
}

std::string startLearned(const std::string& modelFolder, const std::string& explainFolder, Reader& reader) {
    std::string error;
    if (!loadReaderLibrary(readerLibraryCandidates(), reader.readerLibrary, error)) return error;
    // What is printed while the reader opens is captured and not used, because openReader hands
    // back its own reason in error.
    CapturedStandardError diagnostics;
    reader.learned = openReader(reader.readerLibrary, modelFolder, error);
    diagnostics.release();
    if (!reader.learned) return "cannot open the learned reader: " + error;
    reader.explaining = !explainFolder.empty();
    reader.explainer.folder = explainFolder;
    if (!reader.explaining) return "";
    // The drawing works from a second copy of the models, loaded here from the same folder, so
    // that cost is paid only when explaining. explain dereferences this pointer unchecked, so it
    // must be set whenever the learned engine explains.
    reader.explainModels = std::make_unique<reader::LearnedModels>();
    CapturedStandardError dropped;
    return reader::loadLearnedModels(modelFolder, *reader.explainModels, error) ? "" : "cannot draw: " + error;
}

}  // namespace

Reader::~Reader() {
    // learned is set only after loadReaderLibrary has filled in close, so the pointer can be
    // called here. This also covers a start that failed later, while loading the models for
    // drawing.
    if (learned) readerLibrary.close(learned);
}

// Fills in only the part of models that the engine uses; with the learned engine, network is
// ignored.
bool chooseModels(Engine engine, const NetworkFiles& network, const std::string& modelFolder, Models& models,
                  std::string& error) {
    if (engine == Engine::learned) {
        return chooseRowModel(modelFolder, defaultNetworkFolders(), models.rowModelFolder, error);
    }
    return chooseNetwork(network, modelFolder, defaultNetworkFolders(), models.network, error);
}

std::string startReader(Engine engine, const Models& models, const std::string& explainFolder, Reader& reader) {
    reader.engine = engine;
    if (engine == Engine::learned) return startLearned(models.rowModelFolder, explainFolder, reader);
    const NetworkFiles& network = models.network;
    std::string error = checkNetworkFiles(network);
    if (!error.empty()) return error;
    if (!loadLibrary(libraryCandidates(), reader.library, error)) return error;
    if (engine == Engine::harder && !loadScanLibrary(scanLibraryCandidates(), reader.library, error)) return error;
    CapturedStandardError diagnostics;
    const bool loaded = reader.library.init(network.prototxt.c_str(), network.weights.c_str());
    // init reports failure as a plain false, so whatever was printed meanwhile is kept and added
    // below the message as the detail.
    const std::string detail = diagnostics.release();
    if (!loaded) return describeUnreadableNetwork(network) + (detail.empty() ? "" : "\n  " + detail);
    reader.explaining = !explainFolder.empty();
    return reader.explaining ? startExplainer(network, explainFolder, reader.explainer) : "";
}

Outcome readImageBytes(const Reader& reader, const std::vector<unsigned char>& bytes) {
    return reader.engine == Engine::learned ? readLearned(reader, bytes) : predict(reader.library, bytes);
}

bool failedInsideLibrary(const Outcome& outcome) {
    // rfind from position 0 compares just the beginning, so the code number at the end does not
    // matter.
    return outcome.status == Status::badInput && outcome.message.rfind(failedInsideMessage, 0) == 0;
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
    // Empty input is answered here without calling an engine, so its time stays 0.
    if (bytes.empty()) return failed(input.fromStdin ? "nothing on standard input" : "empty file");

    Outcome outcome = readImageBytes(reader, bytes);
    // An image without a number is drawn too. A failed drawing only fills message, which is empty
    // at this point, and leaves the status and the number as they were read.
    if (reader.explaining && outcome.status != Status::badInput) {
        outcome.message = explain(reader, bytes, input.path, outcome, explainName);
    }
    return outcome;
}

}  // namespace readout::host
