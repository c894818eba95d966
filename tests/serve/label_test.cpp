// POST /v1/label as apps use it: a photo and its confirmed reading stored in the folder the server collects into.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collected_folder.h"
#include "example_photos.h"
#include "running_server.h"
#include "support/fixture_networks.h"
#include "support/run_program.h"

namespace readout::testing {
namespace {

// The smallest body that is too large: 20 * 1024 * 1024 = 20971520 bytes are allowed, and this is
// one more.
constexpr size_t overTheLimit = 20u * 1024 * 1024 + 1;

std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// An unreadable labels.tsv gives no lines, just as an empty one does, so the error is checked here
// to keep a test from taking the one for the other.
Lines linesIn(const std::string& folder) {
    const CollectedFolder collected = readCollected(folder);
    EXPECT_EQ(collected.error, "") << folder;
    return linesOf(collected);
}

// A form of the photo, as the field image under the given file name, and of expected unless it is "".
httplib::MultipartFormDataItems formOf(const std::string& photo, const std::string& expected,
                                       const std::string& fileName = "photo.png") {
    httplib::MultipartFormDataItems form = {{"image", photo, fileName, "image/png"}};
    // Without this field the form carries the photo alone, for requests that give the reading in
    // the query or leave it out.
    if (!expected.empty()) form.push_back({"expected", expected, "", ""});
    return form;
}

TEST(ServeLabel, StoresThePhotoUnderItsHashWithItsLineHoweverPhotoAndReadingAreSent) {
    // This folder does not exist yet, so the server has to create it when it starts.
    const std::string folder = temporaryFolder() + "/collected";
    RunningServer server({"--workers", "1", "--collect", folder});
    httplib::Client client = server.client();
    EXPECT_EQ(nlohmann::json::parse(client.Get("/healthz")->body).at("collecting"), true);
    // sentAs picks one of three ways to send the same two things: both in a form, the photo as the
    // plain body with the reading in the query, or the photo in a form with the reading in the
    // query.
    const struct {
        std::string photo;
        std::string expected;
        std::string sentAs;
    } cases[] = {
        {"led-display-1.png", "664", "form"},
        {"printed-label-1.png", "6054", "body"},
        {"seven-segment-display-2.png", "-0.5", "form with the query"},
    };
    // Grows by one line for each case and is compared whole each time, so a label that damaged or
    // replaced an earlier one would show at once.
    Lines lines;
    for (const auto& c : cases) {
        const std::string photo = exampleBytes(c.photo);
        const std::string query = "/v1/label?expected=" + c.expected;
        // The form names a file outside the folder: the photo is stored under its own name all the same.
        const httplib::Result result =
            c.sentAs == "form"   ? client.Post("/v1/label", formOf(photo, c.expected, "../../escaped.png"))
            : c.sentAs == "body" ? client.Post(query.c_str(), photo, "image/png")
                                 : client.Post(query.c_str(), formOf(photo, ""));
        ASSERT_TRUE(result) << c.photo;
        EXPECT_EQ(result->status, 201) << c.photo << ": " << result->body;
        // The expected name comes from the photo's bytes alone, so the file name sent in the form
        // has no part in it.
        const std::string name = storedName(bytesOf(photo), ".png");
        // The whole object is compared, so the answer may hold no members besides these two.
        EXPECT_EQ(nlohmann::json::parse(result->body), (nlohmann::json{{"stored", name}, {"duplicate", false}}));
        EXPECT_EQ(fileBytes(folder + "/" + name), bytesOf(photo)) << c.photo;
        lines.emplace_back(name, c.expected);
        EXPECT_EQ(linesIn(folder), lines) << c.photo;
    }
    // One file for each line: nothing else was left in the folder along the way.
    EXPECT_EQ(readCollected(folder).files.size(), lines.size());
}

TEST(ServeLabel, ThePhotoSentAgainIsStoredOnceWithItsLatestReading) {
    const std::string folder = temporaryFolder();
    RunningServer server({"--workers", "1", "--collect", folder});
    httplib::Client client = server.client();
    const std::string photo = exampleBytes("led-display-2.png");
    const std::string name = storedName(bytesOf(photo), ".png");
    // The status tells the client the same as duplicate does: 201 when a photo is new, 200 when it
    // was there already. The third request changes only the reading, from 664 to 665, and is still
    // a 200.
    const struct {
        std::string expected;
        int status;
        bool duplicate;
    } cases[] = {{"664", 201, false}, {"664", 200, true}, {"665", 200, true}};
    for (const auto& c : cases) {
        const httplib::Result result = client.Post("/v1/label", formOf(photo, c.expected));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
        EXPECT_EQ(nlohmann::json::parse(result->body).at("duplicate"), c.duplicate) << result->body;
        EXPECT_EQ(linesIn(folder), (Lines{{name, c.expected}}));
        EXPECT_EQ(readCollected(folder).files, std::vector<std::string>{name});
    }
}

TEST(ServeLabel, RefusesWhatCannotBeALabelAndWritesNothing) {
    const std::string folder = temporaryFolder();
    RunningServer server({"--workers", "1", "--collect", folder});
    httplib::Client client = server.client();
    const std::string png = exampleBytes("led-display-1.png");
    // The statuses separate the reasons: 400 for a reading or photo that is absent or a reading
    // that is malformed, 415 for bytes in no format that is read, 422 for a known format that is
    // damaged, and 413 for size. The cut PNG keeps 12 bytes, the 8 of its signature and 4 more, so
    // it is recognised as a PNG but has no complete header: 422 and not 415.
    const struct {
        std::string name;
        std::string path;
        httplib::MultipartFormDataItems form;  // the body when given, else body
        std::string body;
        int status;
        std::string message;
    } cases[] = {
        {"expected with a tab", "/v1/label", formOf(png, "12\t3"), "", 400, "expected holds digits"},
        {"expected with a line end", "/v1/label?expected=12%0A3", {}, png, 400, "expected holds digits"},
        {"expected with two points", "/v1/label", formOf(png, "1.2.3"), "", 400, "more than one point"},
        {"expected too long", "/v1/label", formOf(png, std::string(33, '1')), "", 400, "at most 32 characters"},
        {"a path for expected", "/v1/label", formOf(png, "../labels.tsv"), "", 400, "expected holds digits"},
        {"no expected", "/v1/label", {}, png, 400, "no expected reading given"},
        {"no image", "/v1/label", {{"expected", "12", "", ""}}, "", 400, "no image given"},
        {"an empty body", "/v1/label?expected=12", {}, "", 400, "no image given"},
        {"text", "/v1/label?expected=12", {}, "these are no pixels", 415, "not an image"},
        {"a format not read", "/v1/label?expected=12", {}, "GIF89a" + std::string(40, '\0'), 415,
         "GIF is not among its formats"},
        {"a PNG cut in its header", "/v1/label?expected=12", {}, png.substr(0, 12), 422, "truncated or damaged"},
        {"over the limit", "/v1/label?expected=12", {}, std::string(overTheLimit, '\0'), 413, "over the limit"},
    };
    for (const auto& c : cases) {
        // An empty form means that the case sends its body as it is, even when that is empty too,
        // declared as image/png whatever it holds.
        const httplib::Result result = c.form.empty() ? client.Post(c.path.c_str(), c.body, "image/png")
                                                      : client.Post(c.path.c_str(), c.form);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->status, c.status) << c.name << ": " << result->body;
        const std::string error = nlohmann::json::parse(result->body).at("error");
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // The one server runs through all the cases, so the folder is looked at after each, and a
        // file left behind is charged to the request that wrote it.
        const CollectedFolder collected = readCollected(folder);
        EXPECT_EQ(collected.error, "") << c.name;
        // labels.tsv itself is there and readable, as the error just checked is empty. Nothing
        // written means that it has no label and that no other file, finished or temporary, lies
        // beside it.
        EXPECT_TRUE(collected.labels.empty()) << c.name;
        EXPECT_TRUE(collected.files.empty()) << c.name;
    }
}

TEST(ServeLabel, WithoutCollectTheRouteIsNotFound) {
    RunningServer server({"--workers", "1"});
    httplib::Client client = server.client();
    const httplib::Result result = client.Post("/v1/label", formOf(exampleBytes("led-display-1.png"), "664"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    EXPECT_NE(result->body.find("collects no labels: start it with --collect DIR"), std::string::npos) << result->body;
    // A client can learn from /healthz whether labels are collected, without sending a photo to
    // find out.
    EXPECT_EQ(nlohmann::json::parse(client.Get("/healthz")->body).at("collecting"), false);
}

TEST(ServeLabel, WithATokenOnlyTheTokenStoresALabel) {
    const std::string tokenFile = temporaryFolder() + "/token";
    // The line end after the token is not part of it: the header accepted below does without one.
    std::ofstream(tokenFile) << "s3cret-token\n";
    const std::string folder = temporaryFolder();
    RunningServer server({"--workers", "1", "--token-file", tokenFile, "--collect", folder});
    const std::string photo = exampleBytes("led-display-1.png");
    // The second header holds the token without its last character, so a match on the beginning
    // alone would let it in. photos is the number stored after the request, which stays 0 until
    // the right token comes.
    const struct {
        std::string authorization;
        int status;
        size_t photos;
    } cases[] = {{"", 401, 0}, {"Bearer s3cret-toke", 401, 0}, {"Bearer s3cret-token", 201, 1}};
    for (const auto& c : cases) {
        httplib::Client client = server.client();
        httplib::Headers headers;
        if (!c.authorization.empty()) headers.emplace("Authorization", c.authorization);
        const httplib::Result result = client.Post("/v1/label", headers, formOf(photo, "664"));
        ASSERT_TRUE(result) << c.authorization;
        EXPECT_EQ(result->status, c.status) << c.authorization << ": " << result->body;
        // The files and the lines are counted separately, so a refused request that left only one
        // of the two behind is noticed as well.
        EXPECT_EQ(readCollected(folder).files.size(), c.photos) << c.authorization;
        EXPECT_EQ(linesIn(folder).size(), c.photos) << c.authorization;
    }
}

TEST(ServeLabel, RefusesToStartOnAFileOrAFolderAnotherServerCollectsInto) {
    const std::string folder = temporaryFolder();
    // Runs until the end of the test, so that the folder is taken when the second case tries to
    // collect into it.
    RunningServer server({"--workers", "1", "--collect", folder});
    const std::string file = temporaryFolder() + "/a-file";
    std::ofstream(file) << "no folder\n";
    const struct {
        std::string folder;
        std::string message;
    } cases[] = {{file, "cannot create " + file}, {folder, "another readout serve collects into " + folder}};
    for (const auto& c : cases) {
        // Port 0 lets the system choose a free port, so the start cannot fail because a port is in
        // use, and the folder remains as the reason.
        const ProgramRun run = runProgram(READOUT_PROGRAM, {"serve", "--port", "0", "--collect", c.folder});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace readout::testing
