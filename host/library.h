#pragma once

#include <string>
#include <vector>

namespace readout::host {

// libreadout.so as a host uses it: loaded by path, its functions looked up by name.
struct Library {
    bool (*init)(const char* prototxtPath, const char* caffeModelPath) = nullptr;
    int (*predict)(const unsigned char* imageBytes, int imageSize, char* text, int textCapacity) = nullptr;
    // libreadout-scan.so's drawing of what it tried, once it is loaded.
    int (*scanView)(const unsigned char* imageBytes, int imageSize, const char* pngPath, char* text,
                    int textCapacity) = nullptr;
};

// Opens the first candidate that loads and exports every name; nullptr when none does, with error naming every
// candidate and what was wrong with it (library names the library in the message).
void* openExporting(const std::vector<std::string>& candidates, const std::vector<const char*>& names,
                    const std::string& library, std::string& error);

// Loads the first candidate that loads and exports the library's three functions. On failure false, with error
// naming every candidate and what was wrong with it.
bool loadLibrary(const std::vector<std::string>& candidates, Library& library, std::string& error);

// Loads the first candidate of libreadout-scan.so that loads and exports scanPredict and scanDebugView, and reads
// through it from then on; it uses the libreadout.so loaded before it, with its network. On failure false, with
// error.
bool loadScanLibrary(const std::vector<std::string>& candidates, Library& library, std::string& error);

// Reads the number in the bytes and returns ocrPredict's code; the answer may be as long as it likes.
int predictText(const Library& library, const std::vector<unsigned char>& bytes, std::string& text);

}  // namespace readout::host
