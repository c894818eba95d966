/*
 * Writes number rows as PNG files with a labels.tsv beside them, the rows being either rendered
 * from a seed or cut from labelled photos. A row's image is saved under a numbered name, and a
 * tab-separated line with that name, its text, mode and source is kept until the table is written
 * after the images. A row's random choices depend on the seed, a stream number and its index, so
 * neither the thread count nor the order of work changes them.
 */
#include "row_files.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "random_source.h"
#include "real_rows.h"
#include "render_row.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

// The stream number sets the two writers apart, so that row 5 of each does not start from the same
// inputs to mixSeed.
constexpr uint64_t writtenRowsStream = 1;
constexpr uint64_t cutRowsStream = 2;

// Pads the index to five digits, so 42 after "row-" gives row-00042.png and names sort in index
// order up to 99999.
std::string numbered(const std::string& prefix, int index) {
    std::ostringstream name;
    name << prefix << std::setw(5) << std::setfill('0') << index << ".png";
    return name.str();
}

void writePng(const std::filesystem::path& path, const cv::Mat& image) {
    // imwrite chooses the format by the file's ending and reports some failures by returning
    // false, which would otherwise leave a table line without its image.
    if (!cv::imwrite(path.string(), image)) throw std::runtime_error("cannot write " + path.string());
}

void writeTable(const std::filesystem::path& path, const std::vector<std::string>& rows) {
    std::ofstream table(path);
    if (!table) throw std::runtime_error("cannot write " + path.string());
    table << "path\texpected\tmode\tsource\n";
    for (const std::string& row : rows) table << row << "\n";
}

}  // namespace

void writeRenderedRows(const std::string& folder, int count, uint64_t seed, int threads) {
    std::filesystem::create_directories(folder);
    // Sized before the threads start: each index writes its own slot, which needs no lock and
    // keeps the table in index order.
    std::vector<std::string> rows(count);
    forEachIndex(0, count, threads, [&](int index, int) {
        const RowSample sample = renderRow(mixSeed(seed, writtenRowsStream, index));
        const std::string name = numbered("row-", index);
        writePng(std::filesystem::path(folder) / name, sample.image);
        rows[index] = name + "\t" + sample.text + "\texact\t" + sample.kind;
    });
    writeTable(std::filesystem::path(folder) / "labels.tsv", rows);
}

void writeRealRows(const RealPhotoOptions& real, const std::string& folder, uint64_t seed, int threads,
                   std::ostream& out) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> skipped;
    // Called for the reasons in skipped alone; the fields to cut come from the set loaded next.
    readRealFields(real.folder, &skipped);
    const RealPhotoSet set = loadRealPhotoSet(real, threads, out);
    std::vector<RealField> fields = set.training;
    // The training fields must stay in front, because the loop below tells the parts apart by
    // index: with 10 of them, row 10 is the first marked "validation-".
    for (const std::vector<RealField>* part : {&set.validation, &set.heldOutSource})
        fields.insert(fields.end(), part->begin(), part->end());
    std::vector<std::string> rows;
    for (size_t i = 0; i < fields.size(); ++i) {
        RandomSource random(mixSeed(seed, cutRowsStream, i));
        const RowSample sample = cutRealField(set.images.at(fields[i].path), fields[i], random);
        const std::string name = numbered("real-", static_cast<int>(i));
        writePng(std::filesystem::path(folder) / name, sample.image);
        // The validation part's rows apart, by their source's name, so that choices can be measured on them.
        const std::string part = i < set.training.size() ? "" : "validation-";
        rows.push_back(name + "\t" + sample.text + "\t" + (sample.pointsLabelled ? "exact" : "digits") + "\t" + part +
                       sample.kind);
    }
    writeTable(std::filesystem::path(folder) / "labels.tsv", rows);
    out << "cut " << rows.size() << " fields, skipped " << skipped.size() << ", " << set.unplaced.size()
        << " wait for a harvested row\n";
    for (const std::string& why : skipped) out << "  skipped " << why << "\n";
}

}  // namespace readout::train
