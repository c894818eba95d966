#pragma once

#include <string>
#include <vector>

#include "host/engine.h"
#include "host/network_files.h"

namespace readout::cli {

enum class Format { text, tsv, json };

struct Options {
    std::vector<std::string> inputs;  // images, folders, "-"
    Format format = Format::text;
    int jobs = 1;
    std::string modelFolder;                    // --model
    host::NetworkFiles network;                 // --prototxt and --weights
    std::string labelsFile;                     // --expect
    std::string explainFolder;                  // --explain
    host::Engine engine = host::defaultEngine;  // --engine, --try-harder
    bool allReadings = false;                   // --all
    float minConfidence = 0.0f;                 // --min-confidence; 0 refuses nothing
    bool help = false;
    bool version = false;
};

// Parses the arguments that follow the program's name. On a usage error false, with error saying what is wrong.
bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

std::string helpText();
std::string versionText();

}  // namespace readout::cli
