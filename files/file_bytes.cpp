#include "files/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace readout::files {

namespace {

constexpr size_t chunkSize = 1 << 16;

// strerror's text, as the rest of a sentence.
std::string systemError(int code) {
    std::string text = std::strerror(code);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

bool readAll(int fd, std::vector<unsigned char>& bytes, std::string& error) {
    bytes.clear();
    for (;;) {
        const size_t used = bytes.size();
        bytes.resize(used + chunkSize);
        const ssize_t got = ::read(fd, bytes.data() + used, chunkSize);
        if (got < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        if (got < 0) {
            error = "cannot be read: " + systemError(errno);
            bytes.clear();
            return false;
        }
        bytes.resize(used + static_cast<size_t>(got));
        if (got == 0) return true;
    }
}

}  // namespace

bool readFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file" : "cannot be opened: " + systemError(errno);
        return false;
    }
    const bool ok = readAll(fd, bytes, error);
    ::close(fd);
    return ok;
}

bool readStandardInput(std::vector<unsigned char>& bytes, std::string& error) {
    return readAll(STDIN_FILENO, bytes, error);
}

}  // namespace readout::files
