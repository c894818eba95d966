#include "cli/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

#include "cli/evaluation.h"
#include "host/complain.h"
#include "files/file_bytes.h"
#include "host/inputs.h"
#include "cli/output_format.h"
#include "cli/progress_bar.h"
#include "host/reader.h"
#include "host/refuse_unsure.h"
#include "cli/standard_output.h"
#include "host/worker_pool.h"
#include "labels/labels_file.h"
#include "readout.h"

namespace readout::cli {

namespace {

namespace fs = std::filesystem;

// What is to be read, and how its outcomes are shown.
struct Batch {
    std::vector<host::Input> inputs;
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
            host::complain(error);
            return false;
        }
        for (const labels::Label& label : batch.labels.labels) {
            batch.inputs.push_back({labels::imagePathOf(batch.labels, label), false, ""});
        }
        batch.evaluating = true;
    } else {
        std::vector<std::string> notes;
        batch.inputs = host::expandInputs(options.inputs, notes);
        for (const std::string& note : notes) host::complain(oneLine(note));
        batch.bare = isSingleImage(options);
    }
    for (host::Input& input : batch.inputs) {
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
            host::complain("--explain: cannot make the folder " + options.explainFolder + ": " + error.message());
            return false;
        }
        batch.explainNames = host::explainFileNames(batch.inputs);
    }
    return true;
}

// A full disk must not look like success.
host::Status outputLostFor(int error) {
    host::complain(std::string("cannot write to standard output: ") + std::strerror(error));
    return host::Status::noOutput;
}

// Workers share the machine: one thread each inside the image library is enough.
void keepWorkerSingleThreaded() { cv::setNumThreads(1); }

}  // namespace

host::Status writeText(const std::string& text) {
    return writeOutput(text) ? host::Status::read : outputLostFor(errno);
}

host::Status runReadout(const Options& options) {
    if (options.help || options.version) return writeText(options.help ? helpText() : versionText());
    Batch batch;
    if (!prepareBatch(options, batch)) return host::Status::badUsage;
    host::Models models;
    std::string error;
    if (!host::chooseModels(options.engine, options.network, options.modelFolder, models, error)) {
        host::complain(error);
        return host::Status::noNetwork;
    }

    host::Status status = host::Status::read;
    std::vector<host::Outcome> outcomes;
    ProgressBar bar = startProgress(batch.inputs.size());
    int outputError = 0;  // why the output was lost, once it is
    if (!batch.evaluating && !writeOutput(formatHeader(options.format, options.allReadings))) outputError = errno;
    const host::Deliver deliver = [&](size_t index, const host::Outcome& outcome) {
        advanceProgress(bar);
        const host::Input& input = batch.inputs[index];
        if (!outcome.message.empty()) {
            printAboveProgress(bar, "readout: " + oneLine(input.path) + ": " + outcome.message + "\n");
        }
        const host::Outcome shown = host::refuseUnsure(outcome, options.minConfidence);
        status = host::worse(status, shown.status);
        if (batch.evaluating) {
            outcomes.push_back(outcome);
            return;
        }
        if (outputError == 0 &&
            !writeOutput(formatOutcome(options.format, batch.bare, options.allReadings, input.path, shown)))
            outputError = errno;
    };

    host::Reader reader;
    const auto read = [&](size_t index) {
        return host::readInput(reader, batch.inputs[index], batch.stdinBytes, batch.explainNames[index]);
    };
    if (options.jobs == 1 || batch.inputs.size() == 1) {
        error = host::startReader(options.engine, models, options.explainFolder, reader);
        for (size_t i = 0; error.empty() && outputError == 0 && i < batch.inputs.size(); ++i) deliver(i, read(i));
    } else {
        const host::StartWorker start = [&] {
            keepWorkerSingleThreaded();
            return host::startReader(options.engine, models, options.explainFolder, reader);
        };
        error = host::readInWorkers(batch.inputs.size(), options.jobs, start, read, deliver);
    }
    finishProgress(bar);
    if (!error.empty()) {
        host::complain(error);
        return host::Status::noNetwork;
    }
    const EvaluationRules rules{options.minConfidence, options.engine == host::Engine::learned};
    if (batch.evaluating) return host::worse(status, writeText(evaluationReport(batch.labels, outcomes, rules)));
    return outputError != 0 ? outputLostFor(outputError) : status;
}

}  // namespace readout::cli
