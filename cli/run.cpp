#include "cli/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

#include "cli/evaluation.h"
#include "files/file_bytes.h"
#include "cli/inputs.h"
#include "cli/output_format.h"
#include "cli/progress_bar.h"
#include "cli/reader.h"
#include "cli/refuse_unsure.h"
#include "cli/standard_output.h"
#include "cli/worker_pool.h"
#include "labels/labels_file.h"
#include "readout.h"

namespace readout::cli {

namespace {

namespace fs = std::filesystem;

// What is to be read, and how its outcomes are shown.
struct Batch {
    std::vector<Input> inputs;
    std::vector<std::string> explainNames;
    std::vector<unsigned char> stdinBytes;
    bool bare = false;           // a single image named on its own: print just the number
    bool evaluating = false;     // --expect: collect the outcomes for the report
    labels::LabelsFile labels;
};

bool isSingleImage(const Options& options) {
    std::error_code error;
    return options.inputs.size() == 1 && !fs::is_directory(options.inputs[0], error);
}

bool prepareBatch(const Options& options, Batch& batch) {
    if (!options.labelsFile.empty()) {
        std::string error;
        if (!labels::loadLabels(options.labelsFile, batch.labels, error)) {
            complain(error);
            return false;
        }
        for (const labels::Label& label : batch.labels.labels) {
            batch.inputs.push_back({labels::imagePathOf(batch.labels, label), false, ""});
        }
        batch.evaluating = true;
    } else {
        std::vector<std::string> notes;
        batch.inputs = expandInputs(options.inputs, notes);
        for (const std::string& note : notes) complain(oneLine(note));
        batch.bare = isSingleImage(options);
    }
    for (Input& input : batch.inputs) {
        std::string error;
        if (input.fromStdin && !files::readStandardInput(batch.stdinBytes, error, READOUT_MAX_IMAGE_BYTES)) {
            input.problem = error;
        }
    }
    batch.explainNames.resize(batch.inputs.size());
    if (!options.explainFolder.empty()) {
        std::error_code error;
        fs::create_directories(options.explainFolder, error);
        if (error) {
            complain("--explain: cannot make the folder " + options.explainFolder + ": " + error.message());
            return false;
        }
        batch.explainNames = explainFileNames(batch.inputs);
    }
    return true;
}

// A full disk must not look like success.
Status outputLostFor(int error) {
    complain(std::string("cannot write to standard output: ") + std::strerror(error));
    return Status::noOutput;
}

// Workers share the machine: one thread each inside the image library is enough.
void keepWorkerSingleThreaded() { cv::setNumThreads(1); }

}  // namespace

Status writeText(const std::string& text) { return writeOutput(text) ? Status::read : outputLostFor(errno); }

void complain(const std::string& message) { std::fprintf(stderr, "readout: %s\n", message.c_str()); }

Status runReadout(const Options& options) {
    if (options.help || options.version) return writeText(options.help ? helpText() : versionText());
    Batch batch;
    if (!prepareBatch(options, batch)) return Status::badUsage;
    Models models;
    std::string error;
    if (!chooseModels(options.engine, options.network, options.modelFolder, models, error)) {
        complain(error);
        return Status::noNetwork;
    }

    Status status = Status::read;
    std::vector<Outcome> outcomes;
    ProgressBar bar = startProgress(batch.inputs.size());
    int outputError = 0;  // why the output was lost, once it is
    if (!batch.evaluating && !writeOutput(formatHeader(options.format, options.allReadings))) outputError = errno;
    const Deliver deliver = [&](size_t index, const Outcome& outcome) {
        advanceProgress(bar);
        const Input& input = batch.inputs[index];
        if (!outcome.message.empty()) {
            printAboveProgress(bar, "readout: " + oneLine(input.path) + ": " + outcome.message + "\n");
        }
        const Outcome shown = refuseUnsure(outcome, options.minConfidence);
        status = worse(status, shown.status);
        if (batch.evaluating) {
            outcomes.push_back(outcome);
            return;
        }
        if (outputError == 0 &&
            !writeOutput(formatOutcome(options.format, batch.bare, options.allReadings, input.path, shown)))
            outputError = errno;
    };

    Reader reader;
    const auto read = [&](size_t index) {
        return readInput(reader, batch.inputs[index], batch.stdinBytes, batch.explainNames[index]);
    };
    if (options.jobs == 1 || batch.inputs.size() == 1) {
        error = startReader(options.engine, models, options.explainFolder, reader);
        for (size_t i = 0; error.empty() && outputError == 0 && i < batch.inputs.size(); ++i) deliver(i, read(i));
    } else {
        const StartWorker start = [&] {
            keepWorkerSingleThreaded();
            return startReader(options.engine, models, options.explainFolder, reader);
        };
        error = readInWorkers(batch.inputs.size(), options.jobs, start, read, deliver);
    }
    finishProgress(bar);
    if (!error.empty()) {
        complain(error);
        return Status::noNetwork;
    }
    const EvaluationRules rules{options.minConfidence, options.engine == Engine::learned};
    if (batch.evaluating) return worse(status, writeText(evaluationReport(batch.labels, outcomes, rules)));
    return outputError != 0 ? outputLostFor(outputError) : status;
}

}  // namespace readout::cli
