#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace readout::serve {

// A request as the routes see it, received whole: its head checked against the limits and its body read.
struct Request {
    std::string method;
    std::string path;                          // percent-decoded, without the query
    std::map<std::string, std::string> query;  // decoded; the first value of a name that comes twice
    std::string contentType;
    std::string authorization;
    std::vector<unsigned char> body;
};

// What a request is answered with. The front adds Content-Length, the connection's fields and the fields every
// answer carries.
struct Answer {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> fields;
    bool close = false;  // the connection carries no further request
};

// Called once with the answer, on the event loop's thread; a route may call it later than it returns, once its
// answer is ready.
using Respond = std::function<void(Answer)>;

// One route: its method, its exact path and what answers it.
struct Route {
    std::string method;
    std::string path;
    std::function<void(Request, Respond)> answer;
};

}  // namespace readout::serve
