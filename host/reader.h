#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/engine.h"
#include "host/explain.h"
#include "host/inputs.h"
#include "host/library.h"
#include "host/network_files.h"
#include "host/outcome.h"
#include "host/reader_library.h"
#include "learned_models.h"

namespace readout::host {

// What an engine reads with: the glyph network (exact, harder) or the row recogniser's model folder (learned).
struct Models {
    NetworkFiles network;
    std::string rowModelFolder;
};

// What a process needs to read images: the engine's library with its models loaded and, for --explain, the
// drawing. The learned engine's reader is closed with it.
struct Reader {
    Engine engine = Engine::exact;
    Library library;
    ReaderLibrary readerLibrary;
    ReadoutReader* learned = nullptr;
    bool explaining = false;
    Explainer explainer;
    std::unique_ptr<reader::LearnedModels> explainModels;  // the learned engine's, for its drawings

    Reader() = default;
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
};

// The engine's models: the glyph network given, or the one in modelFolder or a default folder; for the learned
// engine the row recogniser's folder. On failure false, with error saying what is missing where.
bool chooseModels(Engine engine, const NetworkFiles& network, const std::string& modelFolder, Models& models,
                  std::string& error);

// Loads the engine's library and its models into this process: libreadout.so and the network (and
// libreadout-scan.so to read through when trying harder), or libreadout-reader.so and a reader opened from the
// model folder; returns why it could not, or "".
std::string startReader(Engine engine, const Models& models, const std::string& explainFolder, Reader& reader);

// Reads the bytes of one image with the engine: its answer and the time it took.
Outcome readImageBytes(const Reader& reader, const std::vector<unsigned char>& bytes);

// True when the engine failed inside (memory, an image library error) rather than on what it was given.
bool failedInsideLibrary(const Outcome& outcome);

// Reads one input: its bytes (stdinBytes for "-"), the engine's answer and the time it took, and the drawing
// when explaining (into explainName).
Outcome readInput(Reader& reader, const Input& input, const std::vector<unsigned char>& stdinBytes,
                  const std::string& explainName);

}  // namespace readout::host
