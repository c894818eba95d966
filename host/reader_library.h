#pragma once

#include <string>
#include <vector>

#include "host/outcome.h"
#include "readout_reader.h"

namespace readout::host {

// libreadout-reader.so as a host uses it: loaded by path, its three functions looked up by name.
struct ReaderLibrary {
    ReadoutReader* (*open)(const char* modelFolder, char* error, int errorCapacity) = nullptr;
    int (*read)(ReadoutReader* reader, const unsigned char* imageBytes, int imageSize, ReadoutReading* readings,
                int capacity, int* count) = nullptr;
    void (*close)(ReadoutReader* reader) = nullptr;
};

// Loads the first candidate that loads and exports the three functions. On failure false, with error naming
// every candidate and what was wrong with it.
bool loadReaderLibrary(const std::vector<std::string>& candidates, ReaderLibrary& library, std::string& error);

// Opens a reader from a model folder; nullptr when it cannot, with the library's reason in error.
ReadoutReader* openReader(const ReaderLibrary& library, const std::string& modelFolder, std::string& error);

// Reads every reading in the bytes, best first, however many there are; returns readoutReaderRead's code.
int readReadings(const ReaderLibrary& library, ReadoutReader* reader, const std::vector<unsigned char>& bytes,
                 std::vector<Reading>& readings);

}  // namespace readout::host
