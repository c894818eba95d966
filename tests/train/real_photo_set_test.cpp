// The one loader of real photos: every kind of label placed, what cannot be read counted, the parts kept apart.
#include "rows/real_photo_set.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "rows/harvested_rows.h"
#include "support/fixture_networks.h"

namespace readout::train {
namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// line reads or loads the file.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A boxed meter photo, a crop without boxes, a pump photo whose row was harvested, one whose row was not, an image
// that does not decode, and a boxed photo of a source to hold out.
std::string writeFolder() {
    const std::string folder = readout::testing::temporaryFolder();
    // 200 wide and 120 high, the size the box table states for the photos it lists.
    const cv::Mat photo(120, 200, CV_8U, cv::Scalar(90));
    cv::imwrite(folder + "/meter.png", photo);
    cv::imwrite(folder + "/crop.png", cv::Mat(30, 200, CV_8U, cv::Scalar(60)));
    cv::imwrite(folder + "/pump.png", photo);
    cv::imwrite(folder + "/unread-pump.png", photo);
    cv::imwrite(folder + "/bike.png", photo);
    writeFile(folder + "/broken.png", "not an image");
    writeFile(folder + "/labels.tsv",
              "path\texpected\tmode\tsource\n"
              "meter.png\t1.5\texact\tmeters\n"
              "crop.png\t0042.1\texact\tcrops\n"
              "pump.png\t17\twhole-litres\tpumps\n"
              "unread-pump.png\t20\twhole-litres\tpumps\n"
              "broken.png\t3\tdigits\tcrops\n"
              "bike.png\t42\tdigits\tbike\n");
    writeFile(folder + "/boxes.tsv",
              "path\twidth\theight\trow\tindex\tchar\tx\ty\tw\th\n"
              "meter.png\t200\t120\t0\t0\t1\t10\t10\t10\t20\n"
              "meter.png\t200\t120\t0\t1\t5\t26\t10\t10\t20\n"
              "bike.png\t200\t120\t0\t0\t4\t10\t10\t10\t20\n"
              "bike.png\t200\t120\t0\t1\t2\t26\t10\t10\t20\n");
    // The harvested text differs from the table's 17, so the test can tell which of the two labels
    // was taken. The other pump photo is left out here and has no boxes either, which leaves it
    // without a place.
    writeHarvestedRows(folder + "/harvested.tsv",
                       {{"pump.png", "16.74", 0.9f, {cv::Point2f(20, 40), {120, 40}, {120, 70}, {20, 70}}}});
    return folder;
}

// Joins the three placed parts, so a test can look a photo up without knowing which side of the
// split its path falls on. Unplaced photos are not included.
std::vector<RealField> everyField(const RealPhotoSet& set) {
    std::vector<RealField> all = set.training;
    for (const auto* part : {&set.validation, &set.heldOutSource}) all.insert(all.end(), part->begin(), part->end());
    return all;
}

// Matches the end of the path, as the fields carry the folder too. Callers pass a leading slash so
// that "/pump.png" does not also match "unread-pump.png". The length check comes first because the
// unsigned subtraction would wrap on a shorter path. The result points into the given vector and
// is null when nothing matches.
const RealField* fieldOf(const std::vector<RealField>& fields, const std::string& name) {
    for (const RealField& f : fields)
        if (f.path.size() >= name.size() && f.path.compare(f.path.size() - name.size(), name.size(), name) == 0) return &f;
    return nullptr;
}

TEST(LoadRealPhotoSet, PlacesEveryKindOfLabelAndCountsWhatItCannotRead) {
    const std::string folder = writeFolder();
    std::ostringstream log;
    const RealPhotoSet set = loadRealPhotoSet({folder, folder + "/harvested.tsv", "bike"}, 2, log);
    const std::vector<RealField> placed = everyField(set);
    // Of the six photos, the meter, the crop, one pump and the bike are placed; the other pump has
    // no row and the broken file no image.
    ASSERT_EQ(placed.size(), 4u) << log.str();

    const RealField* crop = fieldOf(placed, "/crop.png");
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->text, "0042.1");
    EXPECT_TRUE(crop->pointsLabelled);
    EXPECT_EQ(crop->box, cv::Rect(0, 0, 200, 30)) << "a crop is its row";

    const RealField* pump = fieldOf(placed, "/pump.png");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->text, "16.74") << "the harvested reading is the full label";
    EXPECT_TRUE(pump->pointsLabelled);
    // The box around the harvested corners: x from 20 to 120 and y from 40 to 70 give 100 by 30.
    EXPECT_EQ(pump->box, cv::Rect(20, 40, 100, 30));

    ASSERT_EQ(set.unplaced.size(), 1u);
    EXPECT_EQ(set.unplaced[0].label, "20");
    ASSERT_EQ(set.heldOutSource.size(), 1u);
    EXPECT_EQ(set.heldOutSource[0].source, "bike");
    // The split follows from the path alone, so each part can be checked against the same
    // function.
    for (const RealField& f : set.training) EXPECT_FALSE(heldOut(f.path)) << f.path;
    for (const RealField& f : set.validation) EXPECT_TRUE(heldOut(f.path)) << f.path;
    EXPECT_EQ(set.images.count(folder + "/broken.png"), 0u);
    EXPECT_NE(log.str().find("crops"), std::string::npos);
    // crops: 2 photos, 1 undecodable, 0 boxed, 1 crop
    std::istringstream lines(log.str());
    std::string line;
    bool counted = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first, source;
        words >> first;
        // The source is the line's first word, or its second where the line starts with "real".
        if (first == "real") words >> first >> source;
        else source = first;
        int photos = 0, undecodable = 0, boxed = 0, crops = 0;
        // The numbers are read only on the line for crops, and all four must parse for it to
        // count. The third is read just to reach the fourth.
        if (source == "crops" && (words >> photos >> undecodable >> boxed >> crops)) {
            EXPECT_EQ(photos, 2);
            EXPECT_EQ(undecodable, 1);
            EXPECT_EQ(crops, 1);
            counted = true;
        }
    }
    // Without this, a log that lacks the line would pass, as the checks inside the loop would
    // never run.
    EXPECT_TRUE(counted) << log.str();
}

TEST(HarvestedRows, ReadBackAsWrittenAndAMalformedLineStopsWithItsPlace) {
    const std::string folder = readout::testing::temporaryFolder();
    const HarvestedRow row{"a/b.jpg", "102.50", 0.75f, {cv::Point2f(1.5f, 2), {30, 2.25f}, {30, 12}, {1.5f, 12}}};
    writeHarvestedRows(folder + "/h.tsv", {row});
    const std::map<std::string, HarvestedRow> read = readHarvestedRows(folder + "/h.tsv");
    ASSERT_EQ(read.count("a/b.jpg"), 1u);
    EXPECT_EQ(read.at("a/b.jpg").text, "102.50");
    // Confidence and corners go through text, so they are compared within a tolerance and not
    // exactly.
    EXPECT_NEAR(read.at("a/b.jpg").confidence, 0.75, 1e-4);
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(cv::norm(read.at("a/b.jpg").corners[c] - row.corners[c]), 0, 0.01) << c;

    std::ifstream in(folder + "/h.tsv");
    const std::string header = [&] { std::string h; std::getline(in, h); return h; }();
    // One row has seven coordinates where eight are needed, one a word for its confidence, and one
    // a text that is no number.
    for (const char* bad : {"a.jpg\t1.5\t0.5\t1\t2\t3\t4\t5\t6\t7\n", "a.jpg\t1.5\tsure\t1\t2\t3\t4\t5\t6\t7\t8\n",
                            "a.jpg\tabc\t0.5\t1\t2\t3\t4\t5\t6\t7\t8\n"}) {
        writeFile(folder + "/bad.tsv", header + "\n" + bad);
        try {
            readHarvestedRows(folder + "/bad.tsv");
            // Reached only if the reader accepted the row. An exception of a type not caught below
            // fails the test as well.
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("bad.tsv line 2: "), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace readout::train
