// serve-attack: `readout serve` while hundreds of slow, idle and hostile connections hold on to it, and a normal
// client posts a photo every half second; then connections sending endless header lines. It prints how many of
// the normal client's photos were answered and how soon, and the server's resident memory.
//   serve-attack [--each N] [--photos N] [--flood-megabytes N] PHOTO
// It starts the server itself on 127.0.0.1 and sends nothing anywhere else.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "serve/descriptor_limit.h"
#include "process_memory.h"
#include "serve/running_server.h"

namespace {

using readout::bench::residentKilobytes;
using Clock = std::chrono::steady_clock;

constexpr auto tick = std::chrono::milliseconds(50);
constexpr auto headByteEvery = std::chrono::seconds(2);  // a slow client's head: one byte at a time
constexpr auto bodyPieceEvery = std::chrono::seconds(1);
constexpr size_t bodyPieceBytes = 1024;
constexpr size_t declaredBodyBytes = 19u * 1024 * 1024;
constexpr auto askEvery = std::chrono::seconds(4);  // a kept connection's requests
constexpr auto photoEvery = std::chrono::milliseconds(500);
constexpr auto answeredSoonEnough = std::chrono::seconds(2);
constexpr time_t givenUpSeconds = 5;  // a photo not answered by then counts as not answered
constexpr auto settleTime = std::chrono::seconds(12);  // the attack is under way, its first deadlines passed
constexpr int floodConnections = 4;
constexpr size_t floodLineBytes = 100;
constexpr auto memoryEvery = std::chrono::milliseconds(50);

struct Settings {
    int each = 300;  // connections of each kind
    int photos = 15;
    size_t floodMegabytes = 100;  // of header lines, per flooding connection
    std::string photo;
};

// One kind of hostile or careless client: what it sends when its connection opens, and what it sends each time
// its turn comes.
struct Kind {
    const char* name;
    std::string opening;
    std::function<std::string()> next;
    Clock::duration every;
};

struct Peer {
    int socket = -1;
    bool connecting = false;  // its opening not sent yet
    Clock::time_point due;
};

struct KindTally {
    std::atomic<int> open{0};
    std::atomic<long> closedByServer{0};
};

// A socket connecting without waiting: a server whose backlog is full would otherwise hold the caller.
int connectTo(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0) return -1;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool connected(int socket) {
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool sendAll(int socket, const std::string& bytes) {
    return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Keeps count connections of the kind open, each sending its piece when due; a connection the server closes
// is opened again, as an attacker would.
void holdConnections(int port, const Kind& kind, int count, const std::atomic<bool>& stop, KindTally& tally) {
    std::vector<Peer> peers(static_cast<size_t>(count));
    const auto open = [&](Peer& peer) {
        peer.socket = connectTo(port);
        peer.connecting = peer.socket >= 0;
    };
    const auto lose = [&](Peer& peer) {
        ::close(peer.socket);
        peer.socket = -1;
        if (peer.connecting) return;
        --tally.open;
        ++tally.closedByServer;
    };
    for (Peer& peer : peers) open(peer);
    char drain[65536];
    while (!stop) {
        std::vector<pollfd> ready;
        for (const Peer& peer : peers) {
            ready.push_back({peer.socket, static_cast<short>(peer.connecting ? POLLOUT : POLLIN), 0});
        }
        ::poll(ready.data(), ready.size(), static_cast<int>(tick.count()));
        const Clock::time_point now = Clock::now();
        for (size_t i = 0; i < peers.size(); ++i) {
            Peer& peer = peers[i];
            if (peer.socket < 0) {
                open(peer);
                continue;
            }
            const short events = ready[i].revents;
            if (peer.connecting) {
                if (events == 0) continue;
                if (!connected(peer.socket) || !sendAll(peer.socket, kind.opening)) {
                    lose(peer);
                    continue;
                }
                peer.connecting = false;
                peer.due = now + kind.every;
                ++tally.open;
                continue;
            }
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::recv(peer.socket, drain, sizeof drain, 0);
                if (got == 0 || (got < 0 && errno != EAGAIN)) {
                    lose(peer);
                    continue;
                }
            }
            if (now < peer.due) continue;
            peer.due = now + kind.every;
            if (!sendAll(peer.socket, kind.next())) lose(peer);
        }
    }
    for (Peer& peer : peers) {
        if (peer.socket >= 0) ::close(peer.socket);
    }
}

// The server's resident memory, sampled while a phase runs: before, at the most, and once it is over.
struct Memory {
    long before = 0;
    std::atomic<long> most{0};
    long after = 0;
};

std::thread sampleMemory(int pid, Memory& memory, const std::atomic<bool>& stop) {
    memory.before = residentKilobytes(pid);
    memory.most = memory.before;
    return std::thread([pid, &memory, &stop] {
        while (!stop) {
            memory.most = std::max(memory.most.load(), residentKilobytes(pid));
            std::this_thread::sleep_for(memoryEvery);
        }
    });
}

std::vector<Kind> kinds() {
    return {
        {"a head byte every 2 s", "POST /v1/read HTTP/1.1\r\nHost: x\r\n", [] { return std::string("a"); },
         headByteEvery},
        {"a 19 MB body declared and trickled",
         "POST /v1/read HTTP/1.1\r\nHost: x\r\nContent-Type: image/png\r\nContent-Length: " +
             std::to_string(declaredBodyBytes) + "\r\n\r\n",
         [] { return std::string(bodyPieceBytes, 'b'); }, bodyPieceEvery},
        {"kept alive, asking every 4 s", "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n",
         [] { return std::string("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"); }, askEvery},
    };
}

// The normal client: a photo every half second on a new connection; the milliseconds of each answered with 200,
// -1 for each not.
std::vector<double> postPhotos(const readout::testing::RunningServer& server, const std::string& photo, int count) {
    std::vector<double> milliseconds;
    Clock::time_point next = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(next);
        next += photoEvery;
        httplib::Client client = server.client();
        client.set_connection_timeout(givenUpSeconds, 0);
        client.set_read_timeout(givenUpSeconds, 0);
        const auto sent = Clock::now();
        const httplib::Result result = client.Post("/v1/read", photo, "image/jpeg");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        milliseconds.push_back(result && result->status == 200 ? ms : -1.0);
    }
    return milliseconds;
}

void reportPhotos(const std::vector<double>& milliseconds) {
    const auto soon = std::chrono::duration<double, std::milli>(answeredSoonEnough).count();
    const long answered = std::count_if(milliseconds.begin(), milliseconds.end(), [](double ms) { return ms >= 0; });
    const long inTime =
        std::count_if(milliseconds.begin(), milliseconds.end(), [&](double ms) { return ms >= 0 && ms <= soon; });
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("photos answered: %ld of %zu, within 2 s: %ld; slowest %.1f ms, median %.1f ms\n", answered,
                milliseconds.size(), inTime, sorted.back(), sorted[sorted.size() / 2]);
    std::printf("each, ms:");
    for (const double ms : milliseconds) std::printf(" %.0f", ms);
    std::printf("\n");
}

void attack(const readout::testing::RunningServer& server, const Settings& settings, const std::string& photo) {
    std::atomic<bool> stop{false};
    const std::vector<Kind> all = kinds();
    std::vector<KindTally> tallies(all.size());
    std::vector<std::thread> attackers;
    for (size_t k = 0; k < all.size(); ++k) {
        attackers.emplace_back(holdConnections, server.port, std::cref(all[k]), settings.each, std::cref(stop),
                               std::ref(tallies[k]));
    }
    Memory memory;
    std::atomic<bool> sampled{false};
    std::thread sampler = sampleMemory(server.pid, memory, sampled);
    std::this_thread::sleep_for(settleTime);
    const std::vector<double> milliseconds = postPhotos(server, photo, settings.photos);
    std::printf("\n## %d connections of each kind, and a photo every 0.5 s\n\n", settings.each);
    for (size_t k = 0; k < all.size(); ++k) {
        std::printf("- %s: %d open at the end, %ld closed by the server\n", all[k].name, tallies[k].open.load(),
                    tallies[k].closedByServer.load());
    }
    reportPhotos(milliseconds);
    stop = true;
    for (std::thread& attacker : attackers) attacker.join();
    sampled = true;
    sampler.join();
    memory.after = residentKilobytes(server.pid);
    std::printf("server's resident memory: %.1f MB before, at most %.1f MB, %.1f MB after\n", memory.before / 1024.0,
                memory.most / 1024.0, memory.after / 1024.0);
}

// Header lines without end on each of a few connections, opened again whenever the server closes one, until each
// has sent its share.
void flood(const readout::testing::RunningServer& server, const Settings& settings, const std::string& photo) {
    std::atomic<bool> sampled{false};
    Memory memory;
    std::thread sampler = sampleMemory(server.pid, memory, sampled);
    std::atomic<long> connections{0};
    const std::string line = "X-Flood: " + std::string(floodLineBytes - 11, 'f') + "\r\n";
    const std::string lines = [&] {
        std::string block;
        while (block.size() < 64 * 1024) block += line;
        return block;
    }();
    const auto started = Clock::now();
    std::vector<std::thread> flooders;
    for (int f = 0; f < floodConnections; ++f) {
        flooders.emplace_back([&] {
            const size_t share = settings.floodMegabytes * 1024 * 1024;
            size_t sent = 0;
            while (sent < share) {
                const int socket = connectTo(server.port);
                if (socket < 0) continue;
                ++connections;
                // Blocking from here: each send waits for the connection and for the server to take the bytes.
                ::fcntl(socket, F_SETFL, 0);
                std::string request = "GET /healthz HTTP/1.1\r\nHost: x\r\n";
                for (;;) {
                    const ssize_t put = ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
                    if (put <= 0) break;
                    sent += static_cast<size_t>(put);
                    if (sent >= share) break;
                    request = lines;
                }
                ::close(socket);
            }
        });
    }
    const std::vector<double> milliseconds = postPhotos(server, photo, settings.photos);
    for (std::thread& flooder : flooders) flooder.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    sampled = true;
    sampler.join();
    memory.after = residentKilobytes(server.pid);
    const httplib::Result health = server.client().Get("/healthz");
    std::printf("\n## %d connections sending %zu MB of header lines each\n\n", floodConnections,
                settings.floodMegabytes);
    std::printf("sent in %.1f s over %ld connections; /healthz then: %d\n", seconds, connections.load(),
                health ? health->status : -1);
    reportPhotos(milliseconds);
    std::printf("server's resident memory: %.1f MB before, at most %.1f MB (%+.1f MB), %.1f MB after\n",
                memory.before / 1024.0, memory.most / 1024.0, (memory.most - memory.before) / 1024.0,
                memory.after / 1024.0);
}

bool parse(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--each" && hasValue) settings.each = std::stoi(argv[++i]);
        else if (argument == "--photos" && hasValue) settings.photos = std::stoi(argv[++i]);
        else if (argument == "--flood-megabytes" && hasValue) settings.floodMegabytes = std::stoul(argv[++i]);
        else if (argument.rfind("--", 0) == 0 || !settings.photo.empty()) return false;
        else settings.photo = argument;
    }
    return !settings.photo.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse(argc, argv, settings)) {
        std::fprintf(stderr, "usage: serve-attack [--each N] [--photos N] [--flood-megabytes N] PHOTO\n");
        return 2;
    }
    std::ifstream file(settings.photo, std::ios::binary);
    const std::string photo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (photo.empty()) {
        std::fprintf(stderr, "serve-attack: cannot read %s\n", settings.photo.c_str());
        return 2;
    }
    // Three times each count of connections, and the server's: more than the usual soft limit of 1024.
    const size_t descriptors = readout::serve::raiseDescriptorLimit();
    readout::testing::RunningServer server({"--workers", "4"});
    std::printf("serve-attack: %s (%zu bytes), 4 workers, %u cores, %zu descriptors\n", settings.photo.c_str(),
                photo.size(), std::thread::hardware_concurrency(), descriptors);
    postPhotos(server, photo, 1);  // warm the workers
    attack(server, settings, photo);
    flood(server, settings, photo);
    return 0;
}
