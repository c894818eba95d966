/*
 * Loads the recognition libraries at run time and reads through them. openExporting tries the
 * candidates in order, and the two loaders fill the Library with the functions found. loadLibrary
 * comes first; loadScanLibrary then replaces predict, so predictText reads through whichever was
 * loaded last. The handle of a library in use is not closed, since the function pointers are valid
 * only while it stays loaded.
 */
#include "host/library.h"

#include <dlfcn.h>

#include <algorithm>

#include "readout.h"

namespace readout::host {

namespace {

constexpr int firstCapacity = 256;

}  // namespace

void* openExporting(const std::vector<std::string>& candidates, const std::vector<const char*>& names,
                    const std::string& library, std::string& error) {
    // Filled before the first attempt, so it is not empty after a success either; callers must go
    // by the returned handle.
    error = "cannot load " + library + ":";
    // The names as prose for the message: three of them become "ocrInit, ocrPredict and add".
    std::string listed;
    for (size_t i = 0; i < names.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    for (const std::string& path : candidates) {
        // All undefined functions are resolved at once, so a library with a missing dependency
        // fails here, where the next candidate can be tried, and not at a later call. Its symbols
        // are kept out of the lookup for other libraries.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error += "\n  " + std::string(dlerror());
            continue;
        }
        if (std::all_of(names.begin(), names.end(), [&](const char* name) { return dlsym(handle, name) != nullptr; }))
            return handle;
        // Lists all the names asked for, not just the missing ones.
        error += "\n  " + path + ": does not export " + listed;
        dlclose(handle);
    }
    return nullptr;
}

bool loadLibrary(const std::vector<std::string>& candidates, Library& library, std::string& error) {
    // "add" is only required to be there, as a sign of the right library; no pointer to it is
    // kept.
    void* handle = openExporting(candidates, {"ocrInit", "ocrPredict", "add"}, "libreadout.so", error);
    if (!handle) return false;
    library.init = reinterpret_cast<decltype(library.init)>(dlsym(handle, "ocrInit"));
    library.predict = reinterpret_cast<decltype(library.predict)>(dlsym(handle, "ocrPredict"));
    return true;
}

bool loadScanLibrary(const std::vector<std::string>& candidates, Library& library, std::string& error) {
    void* handle = openExporting(candidates, {"scanPredict", "scanDebugView"}, "libreadout-scan.so", error);
    if (!handle) return false;
    // Takes the place of ocrPredict, while init still points into the library loaded before.
    library.predict = reinterpret_cast<decltype(library.predict)>(dlsym(handle, "scanPredict"));
    library.scanView = reinterpret_cast<decltype(library.scanView)>(dlsym(handle, "scanDebugView"));
    return true;
}

int predictText(const Library& library, const std::vector<unsigned char>& bytes, std::string& text) {
    std::string buffer(firstCapacity, '\0');
    // Tries again with twice the room while the answer is cut off: 256, 512, 1024 bytes and so on.
    // Any other code ends the loop, failures included, and is returned with the text in the buffer
    // up to its first zero.
    for (;;) {
        const int code = library.predict(bytes.data(), static_cast<int>(bytes.size()), buffer.data(),
                                         static_cast<int>(buffer.size()));
        if (code != READOUT_TRUNCATED) {
            text.assign(buffer.c_str());
            return code;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
}

}  // namespace readout::host
