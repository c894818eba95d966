#pragma once

#include <string>
#include <vector>

namespace readout::labels {

// How an answer is compared with its expected reading: exact compares the digits and the decimal point;
// digits compares digits only (for sources that do not mark the point); wholeLitres (fuel pumps whose volume is
// known only rounded, up or down, to a whole litre) takes any decimals after a whole part of expected or one less.
enum class LabelMode { exact, digits, wholeLitres };

struct Label {
    std::string path;      // as written in the labels file
    std::string expected;
    LabelMode mode = LabelMode::exact;
    std::string source;    // "" when the file has no source column
};

struct LabelsFile {
    std::vector<Label> labels;
    bool hasSource = false;
    std::string folder;  // the paths are relative to it
};

// Parses tab-separated text whose first line names the columns path, expected and optionally mode (exact when
// there is none) and source (in any order). Empty lines and lines starting with '#' are skipped. On an error false, with error naming the line.
bool parseLabels(const std::string& text, LabelsFile& file, std::string& error);

// Reads and parses a labels file; error names the file.
bool loadLabels(const std::string& path, LabelsFile& file, std::string& error);

// Where a label's image is: its path taken relative to the labels file's folder, unless it is absolute.
std::string imagePathOf(const LabelsFile& file, const Label& label);

// The mode as the mode column spells it.
std::string modeName(LabelMode mode);

}  // namespace readout::labels
