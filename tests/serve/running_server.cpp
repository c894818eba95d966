/*
 * Runs the real program as a child process and learns its port from what it logs. The constructor
 * sends the child's standard error to a file, then polls that file until the listening line
 * appears; client() uses the port found there, and log() reads the file afresh at each call.
 * stop() ends the child and collects its status, and the destructor calls it too, so an explicit
 * stop before is allowed.
 */
#include "running_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <thread>

#include "support/fixture_networks.h"

extern char** environ;

namespace readout::testing {

namespace {

constexpr const char* program = READOUT_PROGRAM;
constexpr time_t clientTimeoutSeconds = 30;
constexpr auto startingTime = std::chrono::seconds(60);
constexpr auto pollInterval = std::chrono::milliseconds(20);

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

RunningServer::RunningServer(const std::vector<std::string>& arguments) : logPath(temporaryFolder() + "/log") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Port 0 lets the kernel pick a free port, so servers running at the same time do not collide.
    std::vector<std::string> words = {program, "serve", "--host", "127.0.0.1", "--port", "0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which must not be changed or resized from here until
    // the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int failure = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) throw std::runtime_error("cannot start readout serve");

    const std::regex listening("serving http://127\\.0\\.0\\.1:([0-9]+)/");
    const auto giveUp = std::chrono::steady_clock::now() + startingTime;
    std::smatch found;
    std::string text = log();  // what found points into
    for (; !std::regex_search(text, found, listening); text = log()) {
        int status = 0;
        // A child that has already exited ends the wait at once, without the full minute.
        if (::waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() > giveUp) {
            pid = -1;
            throw std::runtime_error("readout serve did not start listening:\n" + text);
        }
        std::this_thread::sleep_for(pollInterval);
    }
    port = std::stoi(found[1]);
}

RunningServer::~RunningServer() { stop(); }

std::string RunningServer::log() const { return readText(logPath); }

httplib::Client RunningServer::client() const {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(clientTimeoutSeconds, 0);
    client.set_write_timeout(clientTimeoutSeconds, 0);
    // As browsers and curl do: without it, a body written after its headers waits for their acknowledgement.
    client.set_tcp_nodelay(true);
    return client;
}

int RunningServer::stop() {
    // Also keeps kill() from a pid of 0 or -1, which would signal the whole process group or every
    // process it may reach.
    if (pid <= 0) return -1;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace readout::testing
