/*
 * Opens a shared library at run time and calls its prediction function through a pointer. Both
 * loaders try the candidates in order, take the first that exports what they need and gather one
 * reason for each that fails. The handle of the library taken is left open, since closing it could
 * leave the stored pointers dangling. predictText works with the predict pointer of either loader.
 */
#include "cli/library.h"

#include <dlfcn.h>

#include "readout.h"

namespace readout::cli {

namespace {

constexpr int firstCapacity = 256;

}  // namespace

bool loadLibrary(const std::vector<std::string>& candidates, Library& library, std::string& error) {
    // Written before anything has failed, so error means something only when the result is false.
    error = "cannot load libreadout.so:";
    for (const std::string& path : candidates) {
        // RTLD_NOW makes an unresolved function fail here and not in the middle of a reading;
        // RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded later.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error += "\n  " + std::string(dlerror());
            continue;
        }
        void* init = dlsym(handle, "ocrInit");
        void* predict = dlsym(handle, "ocrPredict");
        // "add" is only checked for presence and not kept.
        if (init && predict && dlsym(handle, "add")) {
            library.init = reinterpret_cast<decltype(library.init)>(init);
            library.predict = reinterpret_cast<decltype(library.predict)>(predict);
            return true;
        }
        error += "\n  " + path + ": does not export ocrInit, ocrPredict and add";
        dlclose(handle);
    }
    return false;
}

bool loadScanLibrary(const std::vector<std::string>& candidates, Library& library, std::string& error) {
    error = "cannot load libreadout-scan.so:";
    for (const std::string& path : candidates) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error += "\n  " + std::string(dlerror());
            continue;
        }
        if (void* scan = dlsym(handle, "scanPredict")) {
            // Only predict is set here; library.init keeps whatever it held before.
            library.predict = reinterpret_cast<decltype(library.predict)>(scan);
            return true;
        }
        error += "\n  " + path + ": does not export scanPredict";
        dlclose(handle);
    }
    return false;
}

int predictText(const Library& library, const std::vector<unsigned char>& bytes, std::string& text) {
    std::string buffer(firstCapacity, '\0');
    for (;;) {
        const int code = library.predict(bytes.data(), static_cast<int>(bytes.size()), buffer.data(),
                                         static_cast<int>(buffer.size()));
        if (code != READOUT_TRUNCATED) {
            text.assign(buffer.c_str());
            return code;
        }
        // A truncated answer repeats the whole prediction with twice the room: 256, 512, 1024 and
        // so on. Any other code, errors included, ends the loop and is returned with the text up
        // to the first NUL.
        buffer.assign(buffer.size() * 2, '\0');
    }
}

}  // namespace readout::cli
