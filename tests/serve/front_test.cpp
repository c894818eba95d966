// readout serve's HTTP front against clients that are idle, slow, careless or hostile, sent bytes as they are.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "example_photos.h"
#include "raw_connection.h"
#include "running_server.h"

namespace readout::testing {
namespace {

constexpr const char* malformedMessage =
    "the request is not one this server reads (a POST needs a Content-Length or chunked body)";
constexpr const char* targetMessage = "the request's path and query are not percent-encoded UTF-8";

// Started at the first call and then shared by the tests that need no options of their own. Its
// log therefore also holds the requests of tests that ran earlier in the same process, so a test
// may search the log but not expect it to hold its own lines only.
RunningServer& frontServer() {
    static RunningServer server({"--workers", "1"});
    return server;
}

// Throws when the body is not JSON or has no "error", which fails the test that asked.
std::string errorOf(const RawAnswer& answer) { return nlohmann::json::parse(answer.body).at("error"); }

// Content-Length is taken from the image, so an empty image still makes a well-formed request that
// declares 0 bytes.
std::string readRequest(const std::string& target, const std::string& image) {
    return "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Type: image/png\r\nContent-Length: " +
           std::to_string(image.size()) + "\r\n\r\n" + image;
}

// Each line in fields must bring its own \r\n, as the blank line that ends the head follows
// directly.
std::string getRequest(const std::string& target, const std::string& fields = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n";
}

// A connection that has had one answer and is kept open, idle.
std::unique_ptr<RawConnection> idleConnection(int port) {
    auto connection = std::make_unique<RawConnection>(port);
    // Waiting for the answer here makes sure that the server has taken the connection and finished
    // with it. Connections made one after another are therefore idle in the order they were made,
    // which the test of the oldest one relies on.
    connection->send(getRequest("/healthz"));
    const std::optional<RawAnswer> answer = connection->receive();
    EXPECT_TRUE(answer && answer->status == 200);
    return connection;
}

TEST(Front, IdleAndSlowConnectionsDoNotKeepANormalRequestOut) {
    const struct {
        std::vector<std::string> options;
        int idle;
        int slowHeads;
        bool oldestIdleClosed;
    } cases[] = {
        // Room for all: none is closed.
        {{}, 100, 5, false},
        // Room for 8: each new connection closes the one idle longest, and a head is kept before them.
        {{"--connections", "8"}, 20, 5, true},
    };
    const std::string photo = exampleBytes("led-display-1.png");
    for (const auto& c : cases) {
        std::vector<std::string> options = {"--workers", "1"};
        // With one worker in either case, a connection that held the worker while idle or half
        // sent would keep the photo below from being read.
        options.insert(options.end(), c.options.begin(), c.options.end());
        RunningServer server(options);
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < c.idle; ++i) idle.push_back(idleConnection(server.port));
        std::vector<std::unique_ptr<RawConnection>> slow;
        for (int i = 0; i < c.slowHeads; ++i) {
            slow.push_back(std::make_unique<RawConnection>(server.port));
            // The head stops inside a field's name and is never finished, so these connections are
            // still waiting for the rest when the photo is posted.
            slow.back()->send("POST /v1/read HTTP/1.1\r\nHost: x\r\nContent-Le");
        }
        const httplib::Result read = server.client().Post("/v1/read", photo, "image/png");
        ASSERT_TRUE(read) << c.idle;
        EXPECT_EQ(read->status, 200) << read->body;
        if (c.oldestIdleClosed) {
            // With room for 8, the 20 idle connections shrink to the last 8, the 5 unfinished
            // heads leave 3 of those and the client's own connection leaves 2. The first one went
            // long before, and the last one opened is still among the 2.
            EXPECT_TRUE(idle.front()->closedByServer()) << c.idle;
        }
        // The idle connection opened last is served still, and the first too when none was closed.
        for (RawConnection* kept : {idle.back().get(), c.oldestIdleClosed ? nullptr : idle.front().get()}) {
            // The null pointer stands for the first connection in the case where it was closed, as
            // it can no longer be asked.
            if (!kept) continue;
            kept->send(getRequest("/healthz"));
            const std::optional<RawAnswer> again = kept->receive();
            ASSERT_TRUE(again) << c.idle;
            EXPECT_EQ(again->status, 200);
        }
    }
}

TEST(Front, RefusesHeadsOverTheLimitsAndClosesTheConnection) {
    // Host and 99 more.
    std::string fields100;
    for (int i = 0; i < 99; ++i) fields100 += "X-Field-" + std::to_string(i) + ": a\r\n";
    std::string manyLines;
    // Each line is 8 + 40 + 2 = 50 bytes, so 2000 of them make 100,000 bytes, well past both the
    // number of fields and the size allowed.
    for (int i = 0; i < 2000; ++i) manyLines += "X-Line: " + std::string(40, 'a') + "\r\n";
    // The first two cases stand on either side of the limit of 100 fields. The last request never
    // ends its line, so its 414 has to come from the length read so far and not from a complete
    // request line.
    const struct {
        std::string name;
        std::string request;
        int status;
        std::string message;
    } cases[] = {
        {"100 fields", getRequest("/healthz", fields100), 200, ""},
        {"101 fields", getRequest("/healthz", fields100 + "X-One-More: a\r\n"), 431, "100 fields and 32 KB"},
        {"a field of 40 KB", getRequest("/healthz", "X-Large: " + std::string(40 * 1024, 'a') + "\r\n"), 431,
         "100 fields and 32 KB"},
        {"header lines without end, as far as they are read", getRequest("/healthz", manyLines), 431,
         "100 fields and 32 KB"},
        {"a path of 9 KB", getRequest("/" + std::string(9 * 1024, 'a')), 414, "path is too long"},
        {"a request line of 40 KB", "GET /" + std::string(40 * 1024, 'a'), 414, "path is too long"},
    };
    for (const auto& c : cases) {
        // A refusal closes the connection, so each case needs its own.
        RawConnection connection(frontServer().port);
        connection.send(c.request);
        const std::optional<RawAnswer> answer = connection.receive();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, c.status) << c.name << ": " << answer->body;
        EXPECT_EQ(answer->field("x-content-type-options"), "nosniff") << c.name;
        // The request just within the limits has no error to look for, and its connection is not
        // expected to close.
        if (c.status == 200) continue;
        EXPECT_NE(errorOf(*answer).find(c.message), std::string::npos) << c.name << ": " << answer->body;
        EXPECT_EQ(answer->field("connection"), "close") << c.name;
        EXPECT_TRUE(connection.closedByServer()) << c.name;
    }
}

// The body is never sent: the answer comes from the declared length alone.
TEST(Front, ADeclaredBodyOverTheLimitIsRefusedAtOnceAndTheConnectionClosed) {
    RawConnection connection(frontServer().port);
    // The limit is 20 * 1024 * 1024 = 20971520 bytes, so this length is one byte over it.
    connection.send("POST /v1/read HTTP/1.1\r\nHost: x\r\nContent-Length: 20971521\r\n\r\n");
    const std::optional<RawAnswer> answer = connection.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
    EXPECT_EQ(errorOf(*answer), "the request is over the limit of 20 MB");
    EXPECT_TRUE(connection.closedByServer());
}

TEST(Front, PipelinedRequestsAreAnsweredInTheirOrder) {
    RawConnection connection(frontServer().port);
    const std::string photo = exampleBytes("led-display-1.png");
    // The read takes the longest, and comes first.
    connection.send(readRequest("/v1/read", photo) + getRequest("/healthz") + getRequest("/nothing") +
                    readRequest("/v1/read?engine=exact", photo));
    // The member tells which request an answer belongs to: "text" comes from a read, "ready" from
    // /healthz and "error" from the unknown path. An answer overtaking the slow first read would
    // show up as the wrong member.
    const struct {
        int status;
        std::string member;
    } expected[] = {{200, "text"}, {200, "ready"}, {404, "error"}, {200, "text"}};
    for (const auto& e : expected) {
        const std::optional<RawAnswer> answer = connection.receive();
        ASSERT_TRUE(answer) << e.member;
        EXPECT_EQ(answer->status, e.status) << answer->body;
        EXPECT_TRUE(nlohmann::json::parse(answer->body).contains(e.member)) << answer->body;
    }
}

TEST(Front, MalformedRequestsAndTargetsThatAreNotUtf8GetANeutralMessage) {
    const std::string photo = exampleBytes("led-display-1.png");
    // The targets fail in different ways: ff and fe occur nowhere in UTF-8, C0 AF is an overlong
    // form of "/", E2 82 is a three-byte character without its last byte, and %zz is no
    // percent-encoding. The one with E2 82 has it in a parameter's name, so names are checked as
    // well as values. The other requests break HTTP itself, the last of them only in its chunked
    // body.
    const struct {
        std::string request;
        std::string message;
    } cases[] = {
        {readRequest("/v1/read?engine=%ff", photo), targetMessage},
        {readRequest("/v1/read?engine=\xff\xfe", photo), targetMessage},
        {readRequest("/v1/read?min_confidence=0.5%C0%AF", photo), targetMessage},
        {readRequest("/v1/read?%E2%82=1", photo), targetMessage},
        {readRequest("/v1/read?engine=%zz", photo), targetMessage},
        {"GARBAGE\r\n\r\n", malformedMessage},
        {"GET /healthz HTTP/1.1\r\nNo colon here\r\n\r\n", malformedMessage},
        {"POST /v1/read HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", malformedMessage},
        {"POST /v1/read HTTP/1.1\r\nContent-Length: five\r\n\r\n", malformedMessage},
        {"POST /v1/read HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", malformedMessage},
    };
    for (const auto& c : cases) {
        RawConnection connection(frontServer().port);
        connection.send(c.request);
        const std::optional<RawAnswer> answer = connection.receive();
        ASSERT_TRUE(answer) << c.request.substr(0, 40);
        EXPECT_EQ(answer->status, 400) << c.request.substr(0, 40);
        EXPECT_EQ(errorOf(*answer), c.message) << c.request.substr(0, 40);
        // The body's message is compared whole above; the header fields are searched too, so that
        // the text of an internal error does not reach the client that way.
        for (const auto& [name, value] : answer->fields) {
            EXPECT_EQ(value.find("exception"), std::string::npos) << name << ": " << value;
        }
    }
}

TEST(Front, EveryRouteAnswersWithNosniffAndThePageWithoutFramesOrRanges) {
    const std::string photo = exampleBytes("led-display-1.png");
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {getRequest("/", "Range: bytes=0-10,20-30\r\n"), 200},
        {getRequest("/healthz"), 200},
        {getRequest("/metrics"), 200},
        {readRequest("/v1/read", photo), 200},
        {readRequest("/v1/read", ""), 400},
        {readRequest("/v1/read", "no image"), 415},
        {getRequest("/v1/read"), 404},
    };
    // All the cases share one connection, so the refusals among them must leave it open and in
    // step for the next request.
    RawConnection connection(frontServer().port);
    for (const auto& c : cases) {
        connection.send(c.request);
        const std::optional<RawAnswer> answer = connection.receive();
        ASSERT_TRUE(answer) << c.request.substr(0, 40);
        EXPECT_EQ(answer->status, c.status) << c.request.substr(0, 40);
        EXPECT_EQ(answer->field("x-content-type-options"), "nosniff") << c.request.substr(0, 40);
    }
    // Two ranges are asked for, which a server that honours them answers with status 206 and a
    // multipart/byteranges body. The plain content type and the closing tag show that the page
    // came whole instead.
    connection.send(getRequest("/", "Range: bytes=0-10,20-30\r\n"));
    const std::optional<RawAnswer> page = connection.receive();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->field("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page->field("content-security-policy").find("frame-ancestors 'none'"), std::string::npos);
    EXPECT_NE(page->body.find("</html>"), std::string::npos);
}

// As curl sends a large body: the head first, the body once the server asks for it.
TEST(Front, AsksForABodyThatWaitsToBeAskedFor) {
    RawConnection connection(frontServer().port);
    const std::string photo = exampleBytes("led-display-1.png");
    connection.send("POST /v1/read HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                    std::to_string(photo.size()) + "\r\n\r\n");
    const std::optional<RawAnswer> asked = connection.receive();
    ASSERT_TRUE(asked);
    // 100 is an interim answer: the read's own answer follows on the same connection, once the
    // body has been sent.
    EXPECT_EQ(asked->status, 100);
    connection.send(photo);
    const std::optional<RawAnswer> answer = connection.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
}

// An answer is logged once sent, before the next request on its connection is read: the second answer here comes
// after the first is logged.
TEST(Front, TheLogHoldsTheClientsBytesOnlyEscaped) {
    RawConnection connection(frontServer().port);
    // Decoded, the path is "/a", a carriage return, "readout: GET /forged 200" and a line feed.
    // Logged as it is, it would look like a line of its own for a request that nobody made.
    connection.send(getRequest("/a%0Dreadout:%20GET%20/forged%20200%0A") + getRequest("/healthz"));
    const std::optional<RawAnswer> answer = connection.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    ASSERT_TRUE(connection.receive());
    const std::string log = frontServer().log();
    // The spaces are escaped too, as \x20, so that the path stays one word between the method and
    // the status.
    EXPECT_NE(log.find("readout: GET /a\\x0dreadout:\\x20GET\\x20/forged\\x20200\\x0a 404\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("GET /forged 200"), std::string::npos) << log;
}

}  // namespace
}  // namespace readout::testing
