/*
 * Picks the field that stands for each labelled photo and writes photos or label tables for
 * measuring a reader on them. writeValidationLabels lists the held-out photos where they lie,
 * while writeRealPhotos fills a folder with copies or close-ups and a table of its own. Both group
 * the fields by path and keep the order of the labels. The grouping holds pointers into the vector
 * of fields, which must stay unchanged while they are in use.
 */
#include "real_photos.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "scene_batch.h"

namespace readout::train {

namespace {

constexpr uint64_t closeUpStream = 3;
constexpr double minCloseUpRows = 2.2, maxCloseUpRows = 3.5;  // field heights in the close-up's height
constexpr double closeUpAspect = 1.6;
constexpr double minCloseUpLength = 1.3;  // field widths in the close-up's width
// Below 0.5, so the field stays inside the frame: half of the room lies on each side before the
// shift.
constexpr double closeUpShift = 0.3;      // of the room between the field and the close-up's sides
constexpr int closeUpJpegQuality = 95;

double meanDigitHeight(const RealField& field) {
    double sum = 0;
    for (const cv::Rect& d : field.digits) sum += d.height;
    return field.digits.empty() ? 0.0 : sum / static_cast<double>(field.digits.size());
}

std::string numbered(int index, const std::string& extension) {
    std::ostringstream name;
    name << "photo-" << std::setw(5) << std::setfill('0') << index << extension;
    return name.str();
}

}  // namespace

const RealField* mostProminentField(const std::vector<const RealField*>& photoFields) {
    const RealField* best = nullptr;
    for (const RealField* f : photoFields) {
        // A field without digit boxes has no digit height to compare, so it cannot be chosen here.
        if (f->text.size() < 2 || f->digits.empty()) continue;
        // Strictly greater, so the earlier of two equally tall fields is kept.
        if (best == nullptr || meanDigitHeight(*f) > meanDigitHeight(*best)) best = f;
    }
    return best;
}

std::vector<RealField> mainFields(const std::vector<RealField>& fields) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const RealField*>> byPath;
    for (const RealField& f : fields) {
        // An empty list means the path is new; order keeps the first appearance, which the map,
        // sorted by path, would lose.
        if (byPath[f.path].empty()) order.push_back(f.path);
        byPath[f.path].push_back(&f);
    }
    std::vector<RealField> main;
    for (const std::string& path : order) {
        const std::vector<const RealField*>& photo = byPath[path];
        // A lone field is taken even without digit boxes, as one still to be placed has none. A
        // photo with several fields, none of them fit to choose, is left out.
        const RealField* field = photo.size() == 1 ? photo[0] : mostProminentField(photo);
        if (field != nullptr) main.push_back(*field);
    }
    return main;
}

cv::Rect closeUpAround(const cv::Rect& field, cv::Size photo, RandomSource& random) {
    double height = field.height * random.uniform(minCloseUpRows, maxCloseUpRows);
    double width = height * closeUpAspect;
    // A long field would not fit the width its height gives. One 300 by 50 at 2.2 heights gives
    // 110 by 176, less than 1.3 * 300 = 390, so the close-up becomes 390 wide and 243.75 high.
    if (width < field.width * minCloseUpLength) {
        width = field.width * minCloseUpLength;
        height = width / closeUpAspect;
    }
    // With a field 100 wide in a close-up 240 wide, the room is 140 and the shift at most 42,
    // which leaves 28 of the 70 pixels on the nearer side.
    const double cx = field.x + field.width / 2.0 + random.uniform(-closeUpShift, closeUpShift) * (width - field.width);
    const double cy =
        field.y + field.height / 2.0 + random.uniform(-closeUpShift, closeUpShift) * (height - field.height);
    cv::Rect crop(cvRound(cx - width / 2), cvRound(cy - height / 2), cvRound(width), cvRound(height));
    // The inner max keeps the clamp's range valid when the crop is larger than the photo; it then
    // starts at 0 and the intersection below trims it.
    crop.x = std::clamp(crop.x, 0, std::max(0, photo.width - crop.width));
    crop.y = std::clamp(crop.y, 0, std::max(0, photo.height - crop.height));
    return crop & cv::Rect(cv::Point(0, 0), photo);
}

void writeValidationLabels(const std::string& realFolder, const std::string& file, std::ostream& out) {
    std::vector<RealField> validation;
    // heldOut goes by the photo's path, so a photo's fields are kept or dropped together and
    // mainFields still sees all of them.
    for (const RealField& f : readRealFields(realFolder))
        if (heldOut(f.path)) validation.push_back(f);
    std::ofstream table(file);
    if (!table) throw std::runtime_error("cannot write " + file);
    table << "path\texpected\tmode\tsource\n";
    const std::vector<RealField> photos = mainFields(validation);
    for (const RealField& f : photos)
        table << std::filesystem::absolute(f.path).string() << "\t" << f.label << "\t" << labels::modeName(f.mode)
              << "\t" << f.source << "\n";
    out << "wrote " << photos.size() << " validation photos to " << file << "\n";
}

void writeRealPhotos(const std::string& realFolder, const std::string& folder, bool closeUps, uint64_t seed,
                     std::ostream& out) {
    std::filesystem::create_directories(folder);
    const std::vector<RealField> fields = readRealFields(realFolder);
    std::vector<std::string> photos;  // in the labels' order
    std::map<std::string, std::vector<const RealField*>> fieldsOf;
    for (const RealField& f : fields) {
        if (fieldsOf[f.path].empty()) photos.push_back(f.path);
        fieldsOf[f.path].push_back(&f);
    }
    std::ofstream table(std::filesystem::path(folder) / "labels.tsv");
    if (!table) throw std::runtime_error("cannot write " + folder + "/labels.tsv");
    table << "path\texpected\tmode\tsource\n";
    int written = 0, skipped = 0;
    for (size_t i = 0; i < photos.size(); ++i) {
        const RealField* field = mostProminentField(fieldsOf[photos[i]]);
        // Decoded even when the file is only copied, so that an unreadable photo is skipped in
        // both modes.
        const cv::Mat photo = field == nullptr ? cv::Mat() : cv::imread(photos[i], cv::IMREAD_COLOR);
        if (photo.empty()) {
            ++skipped;
            continue;
        }
        std::string name;
        if (closeUps) {
            // Seeded by the photo's place in the labels and not by the count written, so a skipped
            // photo does not change the close-ups after it.
            RandomSource random(mixSeed(seed, closeUpStream, i));
            const cv::Rect crop = closeUpAround(field->box, photo.size(), random);
            cv::Mat closeUp;
            const double scale = static_cast<double>(closeUpWidth) / crop.width;
            cv::resize(photo(crop), closeUp, cv::Size(), scale, scale, cv::INTER_CUBIC);
            // Numbered by photos written, so skipped ones leave no gaps in the names.
            name = numbered(written, ".jpg");
            if (!cv::imwrite((std::filesystem::path(folder) / name).string(), closeUp,
                             {cv::IMWRITE_JPEG_QUALITY, closeUpJpegQuality}))
                throw std::runtime_error("cannot write " + name);
        } else {
            name = numbered(written, std::filesystem::path(photos[i]).extension().string());
            std::filesystem::copy_file(photos[i], std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        table << name << "\t" << field->text << "\tdigits\t" << field->source << "\n";
        ++written;
    }
    out << "wrote " << written << " photos, skipped " << skipped << "\n";
}

}  // namespace readout::train
