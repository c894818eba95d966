/*
 * Reads back a folder that labels were collected into, so that tests can compare its labels and
 * photo files with what they sent. readCollected gives the labels and the other file names
 * together, linesOf reduces the labels to pairs that compare with ==, and storedName works out a
 * photo's expected name with a separate program rather than with the code under test.
 */
#include "collected_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "files/file_bytes.h"
#include "support/fixture_networks.h"
#include "support/run_program.h"

namespace readout::testing {

namespace {

constexpr const char* header = "path\texpected\tmode\n";
constexpr const char* sha256sum = "/usr/bin/sha256sum";

}  // namespace

CollectedFolder readCollected(const std::string& folder) {
    CollectedFolder collected;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "labels.tsv") collected.files.push_back(name);
    }
    std::sort(collected.files.begin(), collected.files.end());
    const std::string path = folder + "/labels.tsv";
    std::vector<unsigned char> bytes;
    if (!files::readFileBytes(path, bytes, collected.error)) return collected;
    // A file of the header alone counts as no labels and no error, without asking loadLabels.
    if (std::string(bytes.begin(), bytes.end()) == header) return collected;
    labels::LabelsFile file;
    if (labels::loadLabels(path, file, collected.error)) collected.labels = file.labels;
    return collected;
}

Lines linesOf(const CollectedFolder& collected) {
    Lines lines;
    for (const labels::Label& label : collected.labels) {
        EXPECT_EQ(label.mode, labels::LabelMode::exact) << label.path;
        lines.emplace_back(label.path, label.expected);
    }
    return lines;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string error;
    files::readFileBytes(path, bytes, error);
    return bytes;
}

std::string storedName(const std::vector<unsigned char>& photo, const std::string& extension) {
    const std::string path = temporaryFolder() + "/photo";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(photo.data()),
                                                static_cast<std::streamsize>(photo.size()));
    // sha256sum prints the 64 hex digits of the hash first, then the file's name, which is cut off
    // here.
    return runProgram(sha256sum, {path}).out.substr(0, 64) + extension;
}

}  // namespace readout::testing
