#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace readout::serve {

// What one request may take: a client that goes beyond is answered and its connection closed, so that no client
// holds more than these of the server's memory or time.
constexpr size_t mostRequestBytes = 20u * 1024 * 1024;  // a body, and so the largest image
constexpr size_t mostHeaderBytes = 32u * 1024;           // the request line and the header fields together
constexpr size_t mostHeaderFields = 100;
constexpr size_t mostTargetBytes = 8u * 1024;            // the path and query
constexpr std::chrono::seconds headerTime(10);           // from a request's first byte to its header's end
constexpr std::chrono::seconds idleTime(5);              // a kept connection waiting for its next request
// A body arrives at no less than this rate, measured over each window of bodyWindow.
constexpr std::chrono::seconds bodyWindow(5);
constexpr size_t leastBodyBytesPerWindow = 40u * 1024;
constexpr std::chrono::seconds writeTime(10);            // an answer taken by the client
constexpr std::chrono::seconds lingerTime(2);            // reading what a closed connection still sends
constexpr unsigned requestsPerConnection = 1000;
// Bodies held at once, received or waiting for their read: bounds the memory of many large uploads together.
constexpr size_t mostBodyBytesHeld = 1024u * 1024 * 1024;

// What a request's head (its request line and header fields) looks like to the limits.
struct RequestHead {
    size_t targetBytes = 0;
    size_t fields = 0;
    bool lengthDeclared = false;
    unsigned long long declaredLength = 0;
};

// The status a head over the limits is refused with: 414 a target too long, 431 too many header fields, 413 a
// declared body over mostRequestBytes; 0 for a head within them.
int headOverLimits(const RequestHead& head);

// The status a head that could not be parsed within mostHeaderBytes is refused with, from the bytes received:
// 414 when the request line itself has not ended, 431 when the fields are what is too long.
int headTooLong(std::string_view received);

}  // namespace readout::serve
