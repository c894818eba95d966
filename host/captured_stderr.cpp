/*
 * Points the standard error descriptor at an unnamed temporary file and back, which also catches
 * what C libraries print. The constructor keeps a duplicate of the old descriptor in saved;
 * release() puts it back, reads the file and sets both members to -1, so that the destructor's
 * call after it does nothing.
 */
#include "host/captured_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace readout::host {

namespace {

constexpr size_t mostKept = 4096;  // of a diagnostic; the start says what went wrong

}  // namespace

CapturedStandardError::CapturedStandardError() {
    std::fflush(stderr);
    capture = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // With this fallback the messages are still silenced, but nothing can be read back and
    // release() returns an empty string.
    if (capture < 0) capture = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (capture < 0) return;
    saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved >= 0) ::dup2(capture, STDERR_FILENO);
}

CapturedStandardError::~CapturedStandardError() { release(); }

std::string CapturedStandardError::release() {
    std::string text;
    if (saved >= 0) {
        // Text still buffered must reach the file before the descriptor changes back.
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
        text.resize(mostKept);
        // Reads from offset 0 whatever the file position, which the writes have moved to the end.
        const ssize_t got = ::pread(capture, text.data(), text.size(), 0);
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    }
    if (capture >= 0) ::close(capture);
    capture = -1;
    return text;
}

}  // namespace readout::host
