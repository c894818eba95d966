#include "serve/label_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "decode/image_header.h"
#include "files/file_bytes.h"

namespace readout::serve {

namespace {

namespace fs = std::filesystem;

constexpr const char* labelsName = "labels.tsv";
// A file being written; none is left once the store is open again.
constexpr std::string_view temporaryPrefix = ".partial-";
constexpr mode_t fileMode = 0644;
// Each format the library reads, by readImageHeader's name, and the extension its files have.
constexpr std::pair<std::string_view, std::string_view> extensions[] = {
    {"PNG", "png"},          {"JPEG", "jpg"}, {"BMP", "bmp"}, {"TIFF", "tif"},           {"WebP", "webp"},
    {"JPEG 2000", "jp2"},    {"PAM", "pam"},  {"PFM", "pfm"}, {"Sun raster", "ras"},     {"OpenEXR", "exr"},
    {"portable map", "pnm"}, {"Radiance HDR", "hdr"},
};

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string pathIn(const LabelStore& store, const std::string& name) { return store.folder + "/" + name; }

std::string sha256Hex(const std::vector<unsigned char>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) text += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return text;
}

std::string extensionOf(const std::vector<unsigned char>& photo) {
    const std::string format = decode::readImageHeader(photo.data(), photo.size()).format;
    // A bare JPEG 2000 codestream has a name of its own.
    if (format == "JPEG 2000" && photo.front() == 0xff) return "j2k";
    for (const auto& [name, extension] : extensions) {
        if (name == format) return std::string(extension);
    }
    return "";
}

std::string photoName(const std::vector<unsigned char>& photo) {
    const std::string extension = extensionOf(photo);
    return sha256Hex(photo) + (extension.empty() ? "" : "." + extension);
}

std::string lineOf(const labels::Label& label) {
    return label.path + "\t" + label.expected + "\t" + labels::modeName(label.mode) + "\n";
}

bool writeAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes name whole: under a temporary name first, synced, then renamed into place and the folder synced, so
// that the name holds every byte or is as it was.
std::string writeWhole(const LabelStore& store, const std::string& name, const char* data, size_t size) {
    const std::string temporary = pathIn(store, std::string(temporaryPrefix) + name);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, fileMode);
    if (descriptor < 0) return systemError("cannot create " + temporary);
    const bool synced = writeAll(descriptor, data, size) && ::fsync(descriptor) == 0;
    std::string error = synced ? "" : systemError("cannot write " + temporary);
    ::close(descriptor);
    if (error.empty() && ::rename(temporary.c_str(), pathIn(store, name).c_str()) != 0) {
        error = systemError("cannot rename " + temporary);
    }
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    return ::fsync(store.folderDescriptor) == 0 ? "" : systemError("cannot sync " + store.folder);
}

void removeTemporaries(const std::string& folder) {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().rfind(temporaryPrefix, 0) == 0) fs::remove(entry.path(), ignored);
    }
}

// True when text, a line without its line end, is a whole label line.
bool isWholeLabel(const std::string& line) {
    labels::LabelsFile file;
    std::string error;
    return labels::parseLabels(labelsHeader + line + "\n", file, error);
}

// Only the store writes labels.tsv, a line at a time with one write, so that a last line without its line end was
// cut short by a crash, or else is whole and lacks only its line end (as an editor may leave it). The first is
// dropped, the second ended; text becomes what the file then holds.
std::string repairLastLine(LabelStore& store, std::string& text, std::vector<std::string>& notes) {
    const size_t lineEnd = text.rfind('\n');
    const size_t end = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    if (end == text.size()) return "";
    const std::string last = text.substr(end);
    const bool whole = end == 0 ? last + "\n" == labelsHeader : isWholeLabel(last);
    const std::string path = pathIn(store, labelsName);
    if (whole) {
        if (!writeAll(store.labelsDescriptor, "\n", 1)) return systemError("cannot write " + path);
        text += "\n";
    } else {
        if (::ftruncate(store.labelsDescriptor, static_cast<off_t>(end)) != 0) {
            return systemError("cannot repair " + path);
        }
        notes.push_back(path + ": its last line was cut short (" + std::to_string(last.size()) + " bytes); dropped");
        text.resize(end);
    }
    return ::fsync(store.labelsDescriptor) == 0 ? "" : systemError("cannot sync " + path);
}

void remember(LabelStore& store, const labels::Label& label) {
    const auto [line, added] = store.lineOfPhoto.emplace(label.path, store.labels.size());
    if (added) store.labels.push_back(label);
    else store.labels[line->second] = label;
}

// Starts an empty labels.tsv with its header, or takes the lines of one this store wrote.
std::string loadLines(LabelStore& store, const std::string& text) {
    const std::string path = pathIn(store, labelsName);
    if (text.empty()) {
        const std::string header = labelsHeader;
        if (!writeAll(store.labelsDescriptor, header.data(), header.size()) || ::fsync(store.labelsDescriptor) != 0 ||
            ::fsync(store.folderDescriptor) != 0) {
            return systemError("cannot write " + path);
        }
        store.labelsBytes = static_cast<off_t>(header.size());
        return "";
    }
    if (text.rfind(labelsHeader, 0) != 0) {
        return path + " is not one readout serve writes (its first line is not 'path<TAB>expected<TAB>mode'): " +
               "collect into a folder of its own";
    }
    store.labelsBytes = static_cast<off_t>(text.size());
    if (text == labelsHeader) return "";
    labels::LabelsFile file;
    std::string error;
    if (!labels::parseLabels(text, file, error)) return path + ": " + error;
    for (const labels::Label& label : file.labels) remember(store, label);
    return "";
}

std::string openLabels(LabelStore& store) {
    const std::string path = pathIn(store, labelsName);
    store.labelsDescriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, fileMode);
    return store.labelsDescriptor < 0 ? systemError("cannot open " + path) : "";
}

// labels.tsv written again whole, with one line changed.
std::string relabel(LabelStore& store, size_t line, const std::string& expected) {
    std::vector<labels::Label> changed = store.labels;
    changed[line].expected = expected;
    std::string text = labelsHeader;
    for (const labels::Label& label : changed) text += lineOf(label);
    std::string error = writeWhole(store, labelsName, text.data(), text.size());
    if (!error.empty()) return error;
    store.labels = std::move(changed);
    store.labelsBytes = static_cast<off_t>(text.size());
    ::close(store.labelsDescriptor);
    return openLabels(store);
}

std::string appendLine(LabelStore& store, const labels::Label& label) {
    const std::string line = lineOf(label);
    const std::string path = pathIn(store, labelsName);
    errno = 0;
    const ssize_t written = ::write(store.labelsDescriptor, line.data(), line.size());
    if (written == static_cast<ssize_t>(line.size()) && ::fsync(store.labelsDescriptor) == 0) {
        store.labelsBytes += static_cast<off_t>(line.size());
        remember(store, label);
        return "";
    }
    const std::string error = errno == 0 ? "cannot write " + path + ": the disk took part of a line"
                                         : systemError("cannot write " + path);
    // A part of a line left in the file would run into the next line.
    if (::ftruncate(store.labelsDescriptor, store.labelsBytes) != 0) return systemError("cannot repair " + path);
    return error;
}

}  // namespace

LabelStore::~LabelStore() {
    if (labelsDescriptor >= 0) ::close(labelsDescriptor);
    if (folderDescriptor >= 0) ::close(folderDescriptor);
}

std::string openLabelStore(const std::string& folder, LabelStore& store, std::vector<std::string>& notes) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) return "cannot create " + folder + ": " + failure.message();
    store.folder = folder;
    store.folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (store.folderDescriptor < 0) return systemError("cannot open " + folder);
    if (::flock(store.folderDescriptor, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? "another readout serve collects into " + folder
                                    : systemError("cannot lock " + folder);
    }
    removeTemporaries(folder);
    std::string error = openLabels(store);
    if (!error.empty()) return error;
    std::vector<unsigned char> bytes;
    if (!files::readFileBytes(pathIn(store, labelsName), bytes, error)) return pathIn(store, labelsName) + ": " + error;
    std::string text(bytes.begin(), bytes.end());
    error = repairLastLine(store, text, notes);
    return error.empty() ? loadLines(store, text) : error;
}

StoredLabel storeLabel(LabelStore& store, const std::vector<unsigned char>& photo, const std::string& expected) {
    const std::lock_guard<std::mutex> lock(store.mutex);
    StoredLabel stored;
    stored.name = photoName(photo);
    const auto line = store.lineOfPhoto.find(stored.name);
    stored.duplicate = line != store.lineOfPhoto.end();
    if (stored.duplicate) {
        if (store.labels[line->second].expected != expected) stored.error = relabel(store, line->second, expected);
        return stored;
    }
    // A photo renamed into place by a store that a crash stopped before its line is whole already.
    std::error_code ignored;
    if (!fs::exists(pathIn(store, stored.name), ignored)) {
        stored.error = writeWhole(store, stored.name, reinterpret_cast<const char*>(photo.data()), photo.size());
    }
    if (stored.error.empty()) stored.error = appendLine(store, {stored.name, expected, labels::LabelMode::exact, ""});
    return stored;
}

}  // namespace readout::serve
