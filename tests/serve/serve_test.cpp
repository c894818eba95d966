// readout serve as its clients use it: started on a free loopback port and called with real HTTP requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "example_photos.h"
#include "raw_connection.h"
#include "running_server.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/run_program.h"

namespace readout::testing {
namespace {

// One byte more than 20 MB, counted as 20 * 1024 * 1024 = 20971520, so that the smallest excess is
// what gets tested.
constexpr size_t overTheLimit = 20u * 1024 * 1024 + 1;

std::string pngOf(const cv::Mat& image) {
    const std::vector<unsigned char> bytes = encode(image);
    return std::string(bytes.begin(), bytes.end());
}

// What the command line prints for a photo with --all, as the answer the service must give.
nlohmann::json commandLineAnswer(const std::string& engine, const std::string& photo) {
    // The exit code is not looked at: a run that prints no JSON makes parse throw, which fails the
    // calling test.
    const ProgramRun run = runProgram(READOUT_PROGRAM, {"--engine", engine, "--all", "--format", "json", photo});
    return nlohmann::json::parse(run.out);
}

// Needs a result that holds a response, as it is dereferenced unchecked; a body that is not JSON
// throws and so fails the test.
nlohmann::json bodyOf(const httplib::Result& result) { return nlohmann::json::parse(result->body); }

// One server for the tests that need no option of their own.
RunningServer& sharedServer() {
    // Started by the first test that asks for it and stopped when the test program exits. Its
    // counters and workers carry over from test to test, so a test that counts requests or kills
    // workers starts a server of its own.
    static RunningServer server({"--workers", "2"});
    return server;
}

// A process's children, whichever of its threads started them.
std::vector<int> childrenOf(int pid) {
    std::vector<int> children;
    // Linux lists under each thread only the children which that thread started, as process ids
    // separated by spaces. A server may start workers from several threads, so the lists of all
    // its threads are joined.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream file(task.path() / "children");
        children.insert(children.end(), std::istream_iterator<int>(file), std::istream_iterator<int>());
    }
    return children;
}

// Polls until the server has a worker ready again, for at most a minute; its health then.
nlohmann::json healthOnceReady(httplib::Client& client) {
    // Running out of time is not reported here: the last health is returned as it is, and the
    // caller's check of its members fails then.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    nlohmann::json health = bodyOf(client.Get("/healthz"));
    while (health.at("ready") == false && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        health = bodyOf(client.Get("/healthz"));
    }
    return health;
}

std::string metricsLine(httplib::Client& client, const std::string& name) {
    const std::string metrics = client.Get("/metrics")->body;
    // The newline before and the space after make this match a whole name at the start of a line,
    // not the same name inside a comment line or as the beginning of a longer one. In "\nabc 1\n"
    // the match is at 0 and the next newline at 6, so the 5 characters from 1 give "abc 1".
    const size_t start = metrics.find("\n" + name + " ");
    return start == std::string::npos ? "" : metrics.substr(start + 1, metrics.find('\n', start + 1) - start - 1);
}

int readsInProgress(httplib::Client& client) {
    const std::string name = "readout_reads_in_progress";
    // Skips the name and the space after it. When the metric is missing the line is empty and
    // substr throws, so a missing metric is not mistaken for 0.
    return std::stoi(metricsLine(client, name).substr(name.size() + 1));
}

TEST(Serve, ReadsEachPhotoAsTheCommandLineDoesWhetherSentAsBodyOrForm) {
    const struct {
        std::string engine;
        std::string photo;
    } cases[] = {
        {"learned", "led-display-1.png"},          {"learned", "printed-label-1.png"},
        {"learned", "dark-lcd-cluttered-scene-2.png"}, {"exact", "led-display-2.png"},
        {"harder", "seven-segment-display-2.png"},
    };
    httplib::Client client = sharedServer().client();
    for (const auto& c : cases) {
        const nlohmann::json expected = commandLineAnswer(c.engine, examplePath(c.photo));
        const std::string bytes = exampleBytes(c.photo);
        const httplib::MultipartFormDataItems form = {{"image", bytes, c.photo, "image/png"}};
        const std::string path = "/v1/read?all=1&engine=" + c.engine;
        // Both requests are made before the first pass of the loop: the photo as the plain body,
        // then as the form's image field. The same checks on both show that the way of sending
        // makes no difference to the answer.
        for (const httplib::Result& result :
             {client.Post(path.c_str(), bytes, "image/png"), client.Post(path.c_str(), form)}) {
            ASSERT_TRUE(result) << c.photo;
            ASSERT_EQ(result->status, 200) << c.photo << ": " << result->body;
            EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
            const nlohmann::json answer = bodyOf(result);
            EXPECT_FALSE(answer.at("text").get<std::string>().empty()) << c.photo;
            // Only what the photo determines is compared with the command line. The time taken
            // differs from run to run, so below it only has to be above zero.
            for (const char* member : {"text", "confidence", "corners", "readings"}) {
                EXPECT_EQ(answer.at(member), expected.at(member)) << c.photo << " " << member;
            }
            EXPECT_EQ(answer.at("engine"), c.engine);
            EXPECT_GT(answer.at("milliseconds").get<double>(), 0.0);
        }
    }
}

TEST(Serve, AnswersWithTheServersEngineAndOnlyTheBestReadingUnlessAskedForAll) {
    httplib::Client client = sharedServer().client();
    const nlohmann::json expected = commandLineAnswer("learned", examplePath("printed-label-1.png"));
    // The general binary type says nothing of an image, so the photo has to be recognised by its
    // content.
    const nlohmann::json answer =
        bodyOf(client.Post("/v1/read", exampleBytes("printed-label-1.png"), "application/octet-stream"));
    EXPECT_EQ(answer.at("engine"), "learned");
    EXPECT_EQ(answer.at("text"), expected.at("text"));
    EXPECT_FALSE(answer.contains("readings"));
}

TEST(Serve, RefusesReadingsLessSureThanAsked) {
    httplib::Client client = sharedServer().client();
    // An example whose best reading is less than sure, so that a minimum above it exists.
    std::string photo;
    nlohmann::json sure;
    // Takes the first photo under 0.99. If none is, the assertion after the loop stops the test,
    // as the minimum of confidence + 0.005 below has to stay under 1.
    for (const char* name : {"led-display-1.png", "printed-label-2.png", "segment-font-panel-1.png"}) {
        photo = exampleBytes(name);
        sure = bodyOf(client.Post("/v1/read", photo, "image/png"));
        if (sure.at("confidence").get<double>() < 0.99) break;
    }
    const double confidence = sure.at("confidence").get<double>();
    ASSERT_LT(confidence, 0.99);
    const struct {
        double minimum;
        std::string text;
    } cases[] = {{0.0, sure.at("text")}, {confidence - 0.01, sure.at("text")}, {confidence + 0.005, ""}, {1.0, ""}};
    for (const auto& c : cases) {
        // std::to_string writes six decimals, far finer than the steps of 0.005 and 0.01 between a
        // minimum and the confidence.
        const std::string path = "/v1/read?all=1&min_confidence=" + std::to_string(c.minimum);
        const httplib::Result result = client.Post(path.c_str(), photo, "image/png");
        ASSERT_EQ(result->status, 200) << result->body;
        const nlohmann::json answer = bodyOf(result);
        EXPECT_EQ(answer.at("text"), c.text) << c.minimum;
        const nlohmann::json& readings = answer.at("readings");
        // The readings are empty exactly when the text is: a refused reading must not come back
        // through the list.
        EXPECT_EQ(readings.empty(), c.text.empty()) << c.minimum;
        // The slack of 0.0001 lets a reading pass whose printed confidence lies a hair under the
        // minimum through rounding.
        for (const nlohmann::json& r : readings) EXPECT_GE(r.at("confidence").get<double>(), c.minimum - 1e-4);
    }
}

// The statuses separate kinds of failure: 400 for a missing image or a bad parameter, 415 for
// bytes that are no readable image, 422 for a PNG that begins properly but is cut in half, 413 for
// size and 404 for the path. The parameter and path cases send a good photo, so that nothing else
// can be the reason for the refusal.
TEST(Serve, AnswersWhatIsWrongWithARequestAsJsonWithItsStatus) {
    const std::string png = exampleBytes("led-display-1.png");
    const struct {
        std::string name;
        std::string path;
        std::string body;
        std::string type;
        int status;
        // A fragment that the error member must contain, so the rest of the wording may change
        // freely.
        std::string message;
    } cases[] = {
        {"empty body", "/v1/read", "", "image/png", 400, "no image given"},
        {"text", "/v1/read", "these are no pixels", "text/plain", 415, "not an image"},
        {"a format not read", "/v1/read", "GIF89a" + std::string(40, '\0'), "image/gif", 415, "not an image"},
        {"truncated png", "/v1/read", png.substr(0, png.size() / 2), "image/png", 422, "truncated or damaged"},
        {"form-encoded body", "/v1/read", "engine=exact&x=1", "application/x-www-form-urlencoded", 415,
         "not an image"},
        {"unknown engine", "/v1/read?engine=fast", png, "image/png", 400, "not 'fast'"},
        {"confidence above 1", "/v1/read?min_confidence=2", png, "image/png", 400, "from 0 to 1"},
        {"confidence of exact", "/v1/read?engine=exact&min_confidence=0.5", png, "image/png", 400,
         "which engine exact does not give"},
        {"all is no switch", "/v1/read?all=maybe", png, "image/png", 400, "not 'maybe'"},
        {"over the limit", "/v1/read", std::string(overTheLimit, '\0'), "image/png", 413, "over the limit of 20 MB"},
        {"no such path", "/v2/read", png, "image/png", 404, "no such page"},
    };
    httplib::Client client = sharedServer().client();
    for (const auto& c : cases) {
        const httplib::Result result = client.Post(c.path.c_str(), c.body, c.type.c_str());
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->status, c.status) << c.name << ": " << result->body;
        EXPECT_NE(bodyOf(result).at("error").get<std::string>().find(c.message), std::string::npos)
            << c.name << ": " << result->body;
    }
}

// A chunked body declares no length: it is refused once it grows over the limit, and the connection closed, as
// the rest of the body is left unread. The server may close while the client still writes.
TEST(Serve, RefusesAChunkedBodyOnceItGrowsOverTheLimit) {
    RawConnection connection(sharedServer().port);
    bool sending = connection.send("POST /v1/read HTTP/1.1\r\nHost: x\r\nContent-Type: image/png\r\n"
                                   "Transfer-Encoding: chunked\r\n\r\n");
    const size_t chunkBytes = 1 << 20;
    // The chunk's size is written in hexadecimal: 100000 is 1048576 bytes, which has to agree with
    // chunkBytes.
    const std::string chunk = "100000\r\n" + std::string(chunkBytes, '\0') + "\r\n";
    // 21 chunks come to 22020096 bytes, past the limit of 20971520. A failed send ends the loop
    // without failing the test, because the server may refuse and close before all of them are
    // written.
    for (size_t sent = 0; sending && sent < 21 * chunkBytes; sent += chunkBytes) sending = connection.send(chunk);
    if (sending) connection.send("0\r\n\r\n");
    // Asked for even after a failed send, as the refusal may have arrived before the connection
    // went down.
    const std::optional<RawAnswer> answer = connection.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413) << answer->body;
    EXPECT_NE(answer->body.find("over the limit of 20 MB"), std::string::npos) << answer->body;
    EXPECT_TRUE(connection.closedByServer());
}

TEST(Serve, FormWithoutAnImageFieldIsNoImage) {
    httplib::Client client = sharedServer().client();
    // The photo itself is good; only its field has another name than image. The answer must be the
    // one for an empty body, not a reading of whatever file the form holds.
    const httplib::MultipartFormDataItems form = {{"photo", exampleBytes("led-display-1.png"), "a.png", ""}};
    const httplib::Result result = client.Post("/v1/read", form);
    EXPECT_EQ(result->status, 400);
    EXPECT_NE(result->body.find("no image given"), std::string::npos) << result->body;
}

TEST(Serve, HealthAndPageAndMetricsTellWhatWasServed) {
    // A server of its own, so that the counters start at zero and the exact numbers below hold.
    RunningServer server({"--workers", "1"});
    httplib::Client client = server.client();
    // A response is counted once it is sent: on one kept connection the server sends and counts each before it
    // reads the next request, while on a new one the metrics could be answered first.
    client.set_keep_alive(true);
    const httplib::Result health = client.Get("/healthz");
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(bodyOf(health).at("ready"), true);
    EXPECT_EQ(bodyOf(health).at("workers"), 1);
    const std::string png = exampleBytes("led-display-1.png");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.Post("/v1/read?engine=exact", png, "image/png")->status, 200);
    EXPECT_EQ(client.Post("/v1/read", "no image", "text/plain")->status, 415);
    const httplib::Result page = client.Get("/");
    EXPECT_EQ(page->status, 200);
    // The capture attribute is what lets a phone's browser open its rear camera for the file
    // field.
    EXPECT_NE(page->body.find("capture=\"environment\""), std::string::npos);
    EXPECT_EQ(page->body.find("src=\"http"), std::string::npos) << "the page loads nothing from elsewhere";

    const std::string metrics = client.Get("/metrics")->body;
    // Each line ends in its newline, so that a count of 5 does not match 50. The refused text is
    // among the 4 timed reads but not among the 3 images read, and the metrics request is not yet
    // in its own answer.
    for (const char* line : {"readout_http_requests_total{code=\"200\"} 5\n",  // 3 reads, the health, the page
                             "readout_http_requests_total{code=\"415\"} 1\n",
                             "readout_read_duration_seconds_count 4\n",
                             "readout_read_duration_seconds_bucket{le=\"+Inf\"} 4\n",
                             "readout_images_read_total{engine=\"exact\"} 3\n",
                             "readout_images_read_total{engine=\"learned\"} 0\n", "readout_workers_alive 1\n"}) {
        EXPECT_NE(metrics.find(line), std::string::npos) << line << "in:\n" << metrics;
    }
}

TEST(Serve, WithATokenFileOnlyTheTokenOpensTheReaderAndTheMetrics) {
    const std::string tokenFile = temporaryFolder() + "/token";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the server reads it. The newline at the end must not count as part of the token.
    std::ofstream(tokenFile) << "s3cret-token\n";
    RunningServer server({"--workers", "1", "--token-file", tokenFile});
    const std::string png = exampleBytes("led-display-1.png");
    const struct {
        std::string authorization;
        int status;
    } cases[] = {
        {"", 401},
        {"Bearer wrong-token!", 401},
        {"Bearer s3cret-toke", 401},
        {"Bearer s3cret-token-and-more", 401},
        {"Basic s3cret-token", 401},
        {"s3cret-token", 401},
        {"Bearer s3cret-token", 200},
        {"bearer s3cret-token", 200},
    };
    for (const auto& c : cases) {
        httplib::Client client = server.client();
        httplib::Headers headers;
        // An empty entry stands for no header at all, not for a header with an empty value.
        if (!c.authorization.empty()) headers.emplace("Authorization", c.authorization);
        const httplib::Result read = client.Post("/v1/read", headers, png, "image/png");
        ASSERT_TRUE(read) << c.authorization;
        EXPECT_EQ(read->status, c.status) << c.authorization << ": " << read->body;
        EXPECT_EQ(client.Get("/metrics", headers)->status, c.status) << c.authorization;
        if (c.status == 401) {
            EXPECT_EQ(read->get_header_value("WWW-Authenticate"), "Bearer");
        }
    }
    // The page and the health need no token: this client sends none.
    httplib::Client client = server.client();
    EXPECT_EQ(client.Get("/")->status, 200);
    EXPECT_EQ(client.Get("/healthz")->status, 200);
    // Searches for the beginning that the right token shares with its altered forms, so that none
    // of them may show up in the log either.
    EXPECT_EQ(server.log().find("s3cret"), std::string::npos) << server.log();
}

// A photo that the harder engine takes a good while over (about a second): noise of 6-pixel blocks.
std::string slowPhoto() {
    // 2400 / 6 gives 400 by 400 random values, each of which becomes a block of 6 by 6 pixels.
    constexpr int side = 2400;
    cv::Mat blocks(side / 6, side / 6, CV_8UC1);
    cv::randu(blocks, 0, 256);
    cv::Mat noise;
    // Nearest-neighbour scaling repeats each value unchanged and keeps the blocks' edges hard; a
    // smoothing one would blend them into each other.
    cv::resize(blocks, noise, cv::Size(side, side), 0, 0, cv::INTER_NEAREST);
    return pngOf(noise);
}

// Polls until a worker is reading, for at most a minute.
void awaitReadsInProgress(httplib::Client& client) {
    // Returns without a word when the minute is over; the tests notice by the answers they get
    // afterwards.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readsInProgress(client) == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Polls until the server's log holds text that many times, for at most a minute; whether it came to.
bool logOnceHolds(const RunningServer& server, const std::string& text, int times) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        const std::string log = server.log();
        int found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        if (found >= times) return true;
        // Looked at only after counting, so the log is searched at least once, and a match found
        // late still counts.
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(Serve, WhenEveryWorkerIsBusyAndTheQueueFullARequestIsRefusedAtOnce) {
    RunningServer server({"--workers", "1", "--queue", "0"});
    const std::string slow = slowPhoto();
    // std::launch::async makes the request start now; a deferred one would run only at get(). The
    // lambda borrows server and slow, which outlive it because the future is declared after them
    // and its destructor waits for the request.
    auto first = std::async(std::launch::async, [&] {
        return server.client().Post("/v1/read?engine=harder", slow, "image/png")->status;
    });
    httplib::Client client = server.client();
    // Without this wait the small photo could reach the one worker first, and then the slow
    // request would be the refused one.
    awaitReadsInProgress(client);
    const httplib::Result refused = client.Post("/v1/read", exampleBytes("led-display-1.png"), "image/png");
    EXPECT_EQ(refused->status, 503);
    EXPECT_NE(refused->body.find("every worker is busy"), std::string::npos) << refused->body;
    EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
    // Waits for the slow read to finish, which shows that the refusal did not disturb it. Only
    // then is the worker free for the request below.
    EXPECT_EQ(first.get(), 200);
    EXPECT_EQ(client.Post("/v1/read", exampleBytes("led-display-1.png"), "image/png")->status, 200);
}

// Polls the metrics until the server has replaced that many workers, for at most a minute.
std::string replacedOnce(httplib::Client& client) {
    const std::string name = "readout_workers_replaced_total";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for exactly 1. A count that went past it is polled until the minute is over and then
    // returned as it is, so a worker replaced twice fails the comparison in the caller.
    while (metricsLine(client, name) != name + " 1" && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return metricsLine(client, name);
}

TEST(Serve, AReadLongerThanTheTimeLimitIsAnsweredAndItsWorkerReplaced) {
    // The limit of 50 ms is far under the second or so that the harder engine needs for the slow
    // photo.
    RunningServer server({"--workers", "1", "--time-limit", "0.05"});
    httplib::Client client = server.client();
    const std::vector<int> before = childrenOf(server.pid);
    const httplib::Result late = client.Post("/v1/read?engine=harder", slowPhoto(), "image/png");
    EXPECT_EQ(late->status, 503);
    EXPECT_NE(late->body.find("not read within the time limit of 0.05 s"), std::string::npos) << late->body;
    // The client may have its answer before the new worker is counted, so the replacement is
    // waited for and not looked up once.
    EXPECT_EQ(replacedOnce(client), "readout_workers_replaced_total 1");
    EXPECT_EQ(healthOnceReady(client).at("workers"), 1);
    const std::vector<int> after = childrenOf(server.pid);
    // One child and not two: the late worker must be gone, not left running beside its successor.
    // The different process id below then shows that it is a new one.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after, before);
}

// Usage errors end with 2, name the option at fault and point to the help; an address in use ends
// with 6. None of these runs may go on serving, as the test waits for each to exit.
TEST(Serve, RefusesWrongUsageAndAnAddressInUse) {
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"serve", "--port", "70000"}, 2, "--port"},
        {{"serve", "--workers", "0"}, 2, "--workers"},
        {{"serve", "--engine", "fast"}, 2, "--engine"},
        {{"serve", "--token-file", "/no/such/file"}, 2, "--token-file"},
        {{"serve", "--bogus"}, 2, "--bogus"},
        {{"serve", "--model", "/no/such/folder"}, 2, "--model"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(READOUT_PROGRAM, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'readout serve --help'"), std::string::npos) << run.err;
    }
    // The shared server holds its port for as long as the tests run, so a second server asking for
    // the same one cannot get it.
    const ProgramRun taken = runProgram(
        READOUT_PROGRAM, {"serve", "--workers", "1", "--port", std::to_string(sharedServer().port)});
    EXPECT_EQ(taken.exitCode, 6) << taken.err;
    EXPECT_NE(taken.err.find("cannot listen on 127.0.0.1 port"), std::string::npos) << taken.err;
}

TEST(Serve, AWorkerThatDiesWhileReadingIsAnInternalFailureAndIsReplaced) {
    RunningServer server({"--workers", "1"});
    const std::vector<int> workers = childrenOf(server.pid);
    ASSERT_EQ(workers.size(), 1u);
    const std::string slow = slowPhoto();
    // Hands back the whole result and not only its status, so that the test can first assert that
    // there was an answer: the client must get one although the worker died.
    auto lost = std::async(std::launch::async, [&] {
        return server.client().Post("/v1/read?engine=harder", slow, "image/png");
    });
    httplib::Client client = server.client();
    // The signal has to hit the worker during the read; sent earlier it would find it idle, which
    // is another case with another outcome.
    awaitReadsInProgress(client);
    ::kill(workers[0], SIGKILL);
    const httplib::Result result = lost.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_NE(result->body.find("stopped a worker process"), std::string::npos) << result->body;
    EXPECT_EQ(replacedOnce(client), "readout_workers_replaced_total 1");
    EXPECT_EQ(healthOnceReady(client).at("workers"), 1);
    // A read after the replacement shows that the new worker does its work and is not merely
    // counted.
    EXPECT_EQ(client.Post("/v1/read", exampleBytes("led-display-1.png"), "image/png")->status, 200);
    const std::vector<int> now = childrenOf(server.pid);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], workers[0]);
}

// Its socket's hang-up tells of it with no request sent: the requests after find a new worker, never the dead one.
TEST(Serve, AWorkerThatDiesWhileIdleIsReplacedBeforeTheNextRequest) {
    RunningServer server({"--workers", "2"});
    const std::vector<int> workers = childrenOf(server.pid);
    ASSERT_EQ(workers.size(), 2u);
    ::kill(workers[0], SIGKILL);
    httplib::Client client = server.client();
    // The client has asked only for metrics up to here, so no read can have uncovered the dead
    // worker.
    EXPECT_EQ(replacedOnce(client), "readout_workers_replaced_total 1");
    EXPECT_EQ(bodyOf(client.Get("/healthz")).at("workers"), 2);
    const std::string photo = exampleBytes("led-display-1.png");
    // Four reads for two workers; one still handed to the dead worker would not come back with
    // 200.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(client.Post("/v1/read", photo, "image/png")->status, 200);
    const std::vector<int> now = childrenOf(server.pid);
    EXPECT_EQ(now.size(), 2u);
    EXPECT_EQ(std::count(now.begin(), now.end(), workers[0]), 0);
    // Signal 9 is the SIGKILL sent above.
    EXPECT_NE(server.log().find("a worker process stopped while idle (killed by signal 9); starting another"),
              std::string::npos)
        << server.log();
}

// Its models gone, a new worker cannot start: health says so, and the start is tried again until they are back.
TEST(Serve, AWorkerThatWillNotStartIsTriedAgainAndHealthSaysNotReady) {
    const std::string models = temporaryFolder() + "/models";
    // A copy of its own lets this test take the models away without touching the ones other
    // servers use. Without the recursive option the contents of subfolders are not copied.
    std::filesystem::copy(READOUT_MODELS, models);
    RunningServer server({"--workers", "1", "--model", models});
    const std::vector<int> workers = childrenOf(server.pid);
    ASSERT_EQ(workers.size(), 1u);
    // Moved aside and not deleted, so that they can be put back below. It has to happen before the
    // kill, or the new worker might still find them.
    std::filesystem::rename(models, models + "-away");
    ::kill(workers[0], SIGKILL);
    const std::string failed = "a new worker process would not start";
    // Two failures are waited for because one alone would not show that the start is tried again.
    EXPECT_TRUE(logOnceHolds(server, failed, 2)) << server.log();
    httplib::Client client = server.client();
    const httplib::Result health = client.Get("/healthz");
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(bodyOf(health).at("ready"), false);
    EXPECT_EQ(bodyOf(health).at("workers"), 0);
    const std::string photo = exampleBytes("led-display-1.png");
    const httplib::Result refused = client.Post("/v1/read", photo, "image/png");
    EXPECT_EQ(refused->status, 503);
    // Not the message for a full queue: here there is no worker at all, rather than a busy one.
    EXPECT_NE(refused->body.find("no worker process is ready"), std::string::npos) << refused->body;
    EXPECT_NE(server.log().find(failed + " (it stopped, or did not start within 120 s); trying again in 0.25 s"),
              std::string::npos)
        << server.log();
    // The wait doubles from 0.25 s after the first failure to 0.5 s after the second. Both lines
    // are there by now, as two failures were waited for.
    EXPECT_NE(server.log().find("trying again in 0.5 s"), std::string::npos) << server.log();
    std::filesystem::rename(models + "-away", models);
    // Nothing tells the server that the models are back; its next try has to find them by itself.
    EXPECT_EQ(healthOnceReady(client).at("workers"), 1);
    EXPECT_EQ(client.Post("/v1/read", photo, "image/png")->status, 200);
}

TEST(Serve, StopsOnSigtermWithStatusZero) {
    RunningServer server({"--workers", "1"});
    // An answer first, so that the signal meets a server that is fully up.
    EXPECT_EQ(server.client().Get("/healthz")->status, 200);
    // stop() gives -1 for a process killed by a signal, so 0 means that the server caught SIGTERM
    // and exited by itself.
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace readout::testing
