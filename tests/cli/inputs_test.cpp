// What the host is asked to read: inputs from folders, names for the drawings, the network's files, and why
// bytes are no image.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/explain.h"
#include "host/inputs.h"
#include "host/network_files.h"
#include "host/row_model.h"
#include "host/undecodable.h"
#include "files/file_bytes.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/odd_images.h"

namespace readout::host {
namespace {

namespace fs = std::filesystem;

// Checks what is settled before any image is read, mostly against real files in temporary folders.
// touch lays out small folder trees, and expandInputs, findNetworkInFolder, chooseNetwork and
// chooseRowModel are then asked what they make of them. Problems come back as text next to the
// result, and the wording is compared because a user sees it. The remaining checks cover the size
// limit when reading bytes, unique names for drawings, and the reasons given for bytes that do not
// decode. File contents hardly matter to the folder checks, which go by names and by whether a
// file exists.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Keeps the order of the inputs, so comparing the result also checks how they were sorted.
std::vector<std::string> pathsOf(const std::vector<Input>& inputs) {
    std::vector<std::string> paths;
    for (const Input& input : inputs) paths.push_back(input.path);
    return paths;
}

TEST(ExpandInputs, AFolderGivesItsImageFilesSortedAndAnythingElseStandsAsGiven) {
    const fs::path folder = testing::temporaryFolder();
    // The capitals in a.JPG show that the ending is matched whatever its case. Hidden files are
    // passed over, and so is an image inside a hidden folder.
    for (const char* name : {"b.png", "a.JPG", "sub/c.tiff", "notes.txt", ".hidden.png", ".cache/d.png", "e.webp"}) {
        touch(folder / name);
    }
    const std::string f = folder.string();
    std::vector<std::string> notes;
    // x.txt does not exist in this folder and is no image by its name, yet it stays: only the
    // contents of a folder are filtered. The folder's files take its place between the two other
    // arguments, so sorting applies within a folder and not across the list.
    const std::vector<Input> inputs = expandInputs({"x.txt", f, "-"}, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(pathsOf(inputs), (std::vector<std::string>{"x.txt", f + "/a.JPG", f + "/b.png", f + "/e.webp",
                                                         f + "/sub/c.tiff", "-"}));
    EXPECT_FALSE(inputs.front().fromStdin);
    EXPECT_TRUE(inputs.back().fromStdin);
    for (const Input& input : inputs) EXPECT_EQ(input.problem, "") << input.path;
}

TEST(ExpandInputs, AFolderWithoutImagesIsAProblemInItsPlace) {
    const fs::path folder = testing::temporaryFolder();
    touch(folder / "readme.md");
    std::vector<std::string> notes;
    const std::vector<Input> inputs = expandInputs({"a.png", folder.string(), "b.png"}, notes);
    // The size is asserted first because the next lines index into the list. The empty folder
    // keeps its own entry between its neighbours instead of vanishing, so its error can be
    // reported in order.
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[1].path, folder.string());
    EXPECT_EQ(inputs[1].problem, "the folder holds no image files");
}

// Root lists every folder whatever its mode, so the case only arises for other users.
TEST(ExpandInputs, ASubfolderThatCannotBeListedIsAProblemAndTheRestIsRead) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can list a folder of mode 000";
    const fs::path folder = testing::temporaryFolder();
    touch(folder / "a.png");
    touch(folder / "locked/b.png");
    touch(folder / "z.png");
    fs::permissions(folder / "locked", fs::perms::none);
    std::vector<std::string> notes;
    const std::vector<Input> inputs = expandInputs({folder.string()}, notes);
    // The permissions are given back right after the call and before the checks, since a folder of
    // mode 000 cannot be listed or emptied by an ordinary user.
    fs::permissions(folder / "locked", fs::perms::owner_all);
    const std::string f = folder.string();
    // The locked folder stands as one entry in its sorted place, and z.png after it shows that the
    // walk went on.
    EXPECT_EQ(pathsOf(inputs), (std::vector<std::string>{f + "/a.png", f + "/locked", f + "/z.png"}));
    EXPECT_EQ(inputs[1].problem, "cannot list the folder: Permission denied");
}

TEST(ExpandInputs, LinksToFilesAreReadAndOthersAreSkippedWithANote) {
    const fs::path folder = testing::temporaryFolder();
    touch(folder / "a.png");
    touch(folder / "sub/b.png");
    fs::create_symlink(folder / "a.png", folder / "also-a.png");
    // A link can be made without its target, which gives the dangling case here and lets the two
    // loop links below point at each other.
    fs::create_symlink(folder / "missing.png", folder / "dangling.png");
    fs::create_symlink(folder / "loop-2.png", folder / "loop-1.png");
    fs::create_symlink(folder / "loop-1.png", folder / "loop-2.png");
    fs::create_symlink(folder / "sub", folder / "linked-folder");
    fs::create_symlink(folder / "missing.txt", folder / "dangling.txt");  // no image by its name: passed over
    std::vector<std::string> notes;
    const std::vector<Input> inputs = expandInputs({folder.string()}, notes);
    const std::string f = folder.string();
    // The link to a file keeps its own path instead of that of its target, so a.png is listed
    // under both names. sub/b.png appears once, through the real folder and not through
    // linked-folder.
    EXPECT_EQ(pathsOf(inputs), (std::vector<std::string>{f + "/a.png", f + "/also-a.png", f + "/sub/b.png"}));
    // Sorted so that the check does not rest on the order in which the notes were made.
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (std::vector<std::string>{f + "/dangling.png: skipped: the link leads nowhere",
                                               f + "/linked-folder: skipped: links to folders are not followed",
                                               f + "/loop-1.png: skipped: the link goes round in a loop",
                                               f + "/loop-2.png: skipped: the link goes round in a loop"}));
}

// A pipe named as a file is read without waiting for a writer that may never come, and nothing past the limit
// is read, from a regular file or from an endless device.
TEST(ReadFileBytes, StopsAtTheLimitAndNeverWaitsForAWriter) {
    const fs::path folder = testing::temporaryFolder();
    std::ofstream(folder / "hundred", std::ios::binary) << std::string(100, 'x');
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99. A failure leaves
    // no partial bytes behind. A pipe without a writer counts as read with zero bytes, so a caller
    // has to treat an empty result as a separate case. The endless device shows that the limit is
    // enforced while reading and not by asking for the file's size.
    const struct {
        std::string path;
        size_t mostBytes;
        bool read;
        size_t size;
        std::string error;
    } cases[] = {
        {(folder / "hundred").string(), 100, true, 100, ""},
        {(folder / "hundred").string(), 99, false, 0, "too large: more than 99 bytes"},
        {fifo, 100, true, 0, ""},
        {"/dev/zero", 1000, false, 0, "too large: more than 1000 bytes"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes;
        std::string error;
        EXPECT_EQ(files::readFileBytes(c.path, bytes, error, c.mostBytes), c.read) << c.path;
        EXPECT_EQ(bytes.size(), c.size) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST(ExplainFileNames, KeepTheImagesNameAndTellApartTheSameNameInTwoFolders) {
    // Folder separators become underscores and leading ./ and ../ steps are dropped. The image's
    // own ending is kept before .png, so 1.jpg gives 1.jpg.png. photos/b/1.jpg and photos_b_1.jpg
    // end up with the same name, and the later one gets -2; without it the second drawing would
    // overwrite the first.
    const std::vector<Input> inputs = {
        {"photos/a/1.jpg", false, ""}, {"photos/b/1.jpg", false, ""}, {"./x.png", false, ""},
        {"-", true, ""},               {"photos_b_1.jpg", false, ""}, {"../up/1.jpg", false, ""},
    };
    EXPECT_EQ(explainFileNames(inputs),
              (std::vector<std::string>{"photos_a_1.jpg.png", "photos_b_1.jpg.png", "x.png.png", "stdin.png",
                                        "photos_b_1.jpg-2.png", "up_1.jpg.png"}));
}

TEST(NetworkFolder, MustHoldExactlyOneDescriptionAndOneWeightsFile) {
    const fs::path root = testing::temporaryFolder();
    // Files named row-recogniser and row-finder may share the folder but are not counted: beside
    // net they do no harm, and alone they leave the folder without a network. Two other
    // descriptions are an error, since nothing tells which one is meant.
    const struct {
        std::vector<std::string> files;
        std::string error;  // "" when the folder holds a network
    } cases[] = {
        {{"net.prototxt", "net.caffemodel", "card.md"}, ""},
        {{"row-recogniser.prototxt", "net.prototxt", "row-recogniser.caffemodel", "net.caffemodel"}, ""},
        {{"row-recogniser.prototxt", "row-recogniser.caffemodel"}, "holds no .prototxt file"},
        {{"row-finder.prototxt", "row-recogniser.prototxt", "net.prototxt", "row-finder.caffemodel",
          "row-recogniser.caffemodel", "net.caffemodel"},
         ""},
        {{"row-finder.prototxt", "row-finder.caffemodel"}, "holds no .prototxt file"},
        {{"net.caffemodel"}, "holds no .prototxt file"},
        {{"net.prototxt"}, "holds no .caffemodel file"},
        {{"a.prototxt", "b.prototxt", "net.caffemodel"}, "holds 2 .prototxt files, not one"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case has its own numbered folder, so files of an earlier case cannot change the
        // count.
        const fs::path folder = root / std::to_string(i);
        for (const std::string& name : cases[i].files) touch(folder / name);
        NetworkFiles files;
        std::string error;
        EXPECT_EQ(findNetworkInFolder(folder.string(), files, error), cases[i].error.empty());
        EXPECT_EQ(error, cases[i].error.empty() ? "" : folder.string() + ": " + cases[i].error);
        if (cases[i].error.empty()) {
            // Confirms that net was picked and not one of the row files lying next to it.
            EXPECT_EQ(files.prototxt, (folder / "net.prototxt").string());
            EXPECT_EQ(files.weights, (folder / "net.caffemodel").string());
        }
    }
}

TEST(ChooseNetwork, GivenFilesThenTheModelFolderThenTheFirstDefaultThatHoldsOne) {
    const fs::path root = testing::temporaryFolder();
    touch(root / "model/m.prototxt");
    touch(root / "model/m.caffemodel");
    touch(root / "second/s.prototxt");
    touch(root / "second/s.caffemodel");
    fs::create_directories(root / "empty");
    // The order matters: one default does not exist and one is empty, so the search has to pass
    // over both kinds before it reaches the third.
    const std::vector<std::string> defaults = {(root / "missing").string(), (root / "empty").string(),
                                               (root / "second").string()};
    NetworkFiles files;
    std::string error;
    // Files named outright win over the model folder. The test creates neither of them, so this
    // choice does not depend on whether they exist.
    ASSERT_TRUE(chooseNetwork({"g.prototxt", "g.caffemodel"}, (root / "model").string(), defaults, files, error));
    EXPECT_EQ(files.prototxt, "g.prototxt");
    ASSERT_TRUE(chooseNetwork({}, (root / "model").string(), defaults, files, error));
    EXPECT_EQ(files.prototxt, (root / "model/m.prototxt").string());
    ASSERT_TRUE(chooseNetwork({}, "", defaults, files, error));
    EXPECT_EQ(files.weights, (root / "second/s.caffemodel").string());

    // When no default holds a network, the error gives the reason for each folder tried and not
    // just for the last.
    EXPECT_FALSE(chooseNetwork({}, "", {defaults[0], defaults[1]}, files, error));
    EXPECT_NE(error.find(defaults[0] + ": no such folder"), std::string::npos) << error;
    EXPECT_NE(error.find(defaults[1] + ": holds no .prototxt file"), std::string::npos) << error;
    EXPECT_FALSE(chooseNetwork({}, (root / "missing").string(), defaults, files, error))
        << "a folder named by the user is no default to pass over";
}

TEST(ChooseRowModel, TheModelFolderThenTheFirstDefaultThatHoldsBothFiles) {
    const fs::path root = testing::temporaryFolder();
    // half lacks the weights and glyphs holds only a network under another name, so neither may be
    // taken as a row model. Both come before second in the defaults, which makes stopping too
    // early visible.
    for (const char* name : {"model/row-recogniser.prototxt", "model/row-recogniser.caffemodel",
                             "half/row-recogniser.prototxt", "glyphs/net.prototxt", "glyphs/net.caffemodel",
                             "second/row-recogniser.prototxt", "second/row-recogniser.caffemodel"}) {
        touch(root / name);
    }
    const auto at = [&](const char* name) { return (root / name).string(); };
    const std::vector<std::string> defaults = {at("missing"), at("half"), at("glyphs"), at("second")};
    std::string folder, error;
    ASSERT_TRUE(chooseRowModel(at("model"), defaults, folder, error)) << error;
    EXPECT_EQ(folder, at("model"));
    ASSERT_TRUE(chooseRowModel("", defaults, folder, error)) << error;
    EXPECT_EQ(folder, at("second"));

    // A folder that is named has to hold both files. It fails here although a later default would
    // do, because reading with a model other than the one asked for would go unnoticed.
    EXPECT_FALSE(chooseRowModel(at("glyphs"), defaults, folder, error)) << "a glyph network alone";
    EXPECT_EQ(error, at("glyphs") + ": holds no row recogniser for the learned engine (no row-recogniser.prototxt "
                                    "and row-recogniser.caffemodel)");
    EXPECT_FALSE(chooseRowModel(at("missing"), defaults, folder, error))
        << "a folder named by the user is no default to pass over";
    EXPECT_EQ(error, at("missing") + ": no such folder");
    // The first two defaults alone give no model. The message has one line for each folder and
    // names just the file that is lacking, here the weights in half, then says what the user can
    // do next.
    EXPECT_FALSE(chooseRowModel("", {defaults[0], defaults[1]}, folder, error));
    EXPECT_EQ(error, "no model folder given, and no default one holds the row recogniser:\n  " + at("missing") +
                         ": no such folder\n  " + at("half") +
                         ": holds no row recogniser for the learned engine (no row-recogniser.caffemodel)\n"
                         "name one with --model DIR, or read with --engine exact");
}

TEST(Undecodable, TellsADamagedImageFromAnotherFormatAndFromNoImage) {
    std::vector<unsigned char> png = testing::encode(cv::Mat(8, 8, CV_8UC1, cv::Scalar(0)));
    // Thirty bytes keep the signature and the image size but cut the header's checksum short, so
    // the format is still recognisable and the file is plainly incomplete.
    png.resize(30);
    std::vector<unsigned char> jpeg = testing::encode(cv::Mat(8, 8, CV_8UC1, cv::Scalar(0)), ".jpg");
    // Four bytes leave the JPEG start marker and little else, enough to name the format.
    jpeg.resize(4);
    // A format is named only when its whole signature is there: the TIFF one takes four bytes, so
    // the same letters cut to three count as no image format. GIF is recognised just to say that
    // it is not supported. The last image declares 30000 x 30000 = 900 megapixels, and its size is
    // reported as the reason instead of damage.
    const struct {
        std::vector<unsigned char> bytes;
        std::string says;
    } cases[] = {
        {png, "not an image: the PNG file is truncated or damaged"},
        {jpeg, "not an image: the JPEG file is truncated or damaged"},
        {{'I', 'I', '*', 0, 1}, "not an image: the TIFF file is truncated or damaged"},
        {{'G', 'I', 'F', '8', '9', 'a'}, "not an image the library reads: GIF is not among its formats"},
        {{'h', 'e', 'l', 'l', 'o'}, "not an image: no image format the library reads"},
        {{'I', 'I', '*'}, "not an image: no image format the library reads"},
        {testing::pngDeclaring(30000, 30000),
         "not an image the library reads: 30000 x 30000 pixels is beyond its limit of 100 megapixels"},
    };
    for (const auto& c : cases) EXPECT_EQ(describeUndecodable(c.bytes), c.says);
}

}  // namespace
}  // namespace readout::host
