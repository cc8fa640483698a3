// A UDP link with loss and delay between the games of a test and the host they name, as a mobile
// network is: each datagram, either way, is dropped at the given rate or held for the delay give or
// take the jitter, so a later one may overtake it. Every client address gets its own socket towards
// the host, so the host sees one peer per game as it would behind a carrier's NAT.
//
//   lossy_link --listen IP:PORT --to IP:PORT [--from IP] [--drop FRACTION] [--delay MS]
//              [--jitter MS] [--seed N]
//
// Logs "Lossy link: listening on IP:PORT ..." once ready and its counts when stopped (SIGTERM).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/services/ServiceEndpoint.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* kUsage =
    "usage: lossy_link --listen IP:PORT --to IP:PORT [options]\n"
    "  --listen IP:PORT   where the clients send (port 0: any free one, logged)\n"
    "  --to IP:PORT       the host the datagrams go on to\n"
    "  --from IP          the address the link sends to the host from (default: any)\n"
    "  --drop FRACTION    the share of datagrams lost each way, 0 to 1 (default 0.05)\n"
    "  --delay MS         the delay each way in milliseconds (default 50)\n"
    "  --jitter MS        the delay varies by up to this much either way (default 20)\n"
    "  --seed N           seed of the losses and delays (default 1)\n";

// This is the type a signal handler may write portably; Run reads it once per round.
volatile std::sig_atomic_t g_stop = 0;

// The handler does nothing but set the flag. A signal that arrives during poll interrupts it, and
// Run's loop condition then sees the flag.
void OnSignal(int) {
    g_stop = 1;
}

// Takes numeric IPv4 only: inet_pton looks up no names, so "localhost" gives an empty result. The
// port is stored in network byte order.
std::optional<sockaddr_in> Address(const std::string& host, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        return std::nullopt;
    }
    return address;
}

std::optional<sockaddr_in> Endpoint(const std::string& text) {
    const auto endpoint = ServiceEndpoint::Parse(text);
    return endpoint ? Address(endpoint->host, endpoint->port) : std::nullopt;
}

std::string Text(const sockaddr_in& address) {
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

// The whole text must be the number: "5ms" parses as 5 but uses one of three characters, so it is
// refused. Text that is no number, or too large for a double, makes stod throw and ends in the
// empty result; "nan" fails the range comparisons.
std::optional<double> Number(const std::string& text, double min, double max) {
    try {
        size_t used = 0;
        const double n = std::stod(text, &used);
        if (used == text.size() && n >= min && n <= max) {
            return n;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// A non-blocking UDP socket bound to `local`; -1 (with the reason logged) when it cannot be made.
int OpenSocket(const sockaddr_in& local) {
    // The socket must not block, because FromClients and FromHost read until nothing is left and
    // would otherwise hang on the last call.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Room for a burst, as a router's queue has; the system may grant less.
    const int buffer = 1 << 20;
    if (fd >= 0) {
        // Past the system's cap only as root.
        if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0) {
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        }
        if (setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &buffer, sizeof buffer) != 0) {
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        }
    }
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        Log::Error("Lossy link: cannot bind " + Text(local) + ": " + std::strerror(errno));
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

// The defaults repeat those in the usage text and must change with it. The listen and host
// addresses have no usable default, and main fills in the sending address before it reads the
// options.
struct Settings {
    sockaddr_in listen{};
    sockaddr_in host{};
    sockaddr_in from{};
    double drop = 0.05;
    int delayMs = 50;
    int jitterMs = 20;
    uint64_t seed = 1;
};

// One direction's counts.
struct Counts {
    // Counted when the datagram survives the drop draw and is queued, not when it is sent.
    uint64_t passed = 0;
    uint64_t dropped = 0;

    std::string Text() const {
        return std::to_string(passed) + " passed, " + std::to_string(dropped) + " dropped";
    }
};

// One thread does all the work: Run polls the sockets, Hold drops or queues what was read, and
// SendDue sends what has waited long enough. The class owns the listening socket and one socket
// per client. Open must succeed before Run is called.
class LossyLink {
public:
    explicit LossyLink(const Settings& settings) : m_settings(settings) {}
    ~LossyLink() {
        for (auto& [key, client] : m_clients) {
            close(client.fd);
        }
        if (m_listen >= 0) {
            close(m_listen);
        }
    }

    bool Open() {
        m_listen = OpenSocket(m_settings.listen);
        if (m_listen < 0) {
            return false;
        }
        sockaddr_in bound{};
        socklen_t size = sizeof bound;
        // With port 0 the system picks the port, so the bound address is read back for the log,
        // where whoever started the link can find it. The 0.5 in the message rounds the
        // percentage: 0.29 * 100 may come out just under 29 and would be cut to 28.
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &size);
        Log::Info("Lossy link: listening on " + Text(bound) + ", to " + Text(m_settings.host) +
                  ", dropping " + std::to_string(static_cast<int>(m_settings.drop * 100 + 0.5)) +
                  " %, delay " + std::to_string(m_settings.delayMs) + " +- " +
                  std::to_string(m_settings.jitterMs) + " ms");
        return true;
    }

    void Run() {
        std::vector<pollfd> polled;
        std::vector<uint64_t> owners;
        while (!g_stop) {
            // Both lists are rebuilt each round since clients come and go. They run in parallel:
            // index 0 is the listening socket, whose owner is a placeholder, and the rest pair a
            // client's socket with its key.
            polled.assign(1, pollfd{m_listen, POLLIN, 0});
            owners.assign(1, 0);
            for (auto& [key, client] : m_clients) {
                polled.push_back(pollfd{client.fd, POLLIN, 0});
                owners.push_back(key);
            }
            // An interrupted poll is no failure: no socket is marked ready, and the loop goes on
            // to check the stop flag.
            if (poll(polled.data(), polled.size(), WaitMs()) < 0 && errno != EINTR) {
                Log::Error(std::string("Lossy link: poll failed: ") + std::strerror(errno));
                return;
            }
            for (size_t i = 0; i < polled.size(); ++i) {
                if ((polled[i].revents & POLLIN) == 0) {
                    continue;
                }
                if (i == 0) {
                    FromClients();
                } else {
                    // The key is still in the map: FromClients may add clients during this pass
                    // but removes none, and ForgetIdle runs after it. A client added now is polled
                    // from the next round.
                    FromHost(m_clients.at(owners[i]));
                }
            }
            SendDue();
            ForgetIdle();
        }
        Log::Info("Lossy link: stopped; to the host " + m_toHost.Text() + ", to the clients " +
                  m_toClients.Text() + ", " + std::to_string(m_clientsSeen) + " client address(es)");
    }

private:
    struct Client {
        int fd = -1;
        sockaddr_in address{};
        // Renewed by datagrams from the client only; answers from the host do not keep it alive.
        Clock::time_point heard;
    };
    struct Held {
        Clock::time_point due;
        uint64_t order = 0;
        int fd = -1;
        sockaddr_in to{};
        std::vector<uint8_t> bytes;

        // Used through std::greater, this puts the earliest due time on top of the queue.
        // Datagrams due at the same instant leave in the order they were queued.
        bool operator>(const Held& other) const {
            return due != other.due ? due > other.due : order > other.order;
        }
    };
    // Must stay above the longest possible delay. The options allow 10 s of delay plus 10 s of
    // jitter, so whatever a client sent has left the queue before its socket is closed; a queued
    // entry holds just the descriptor number.
    static constexpr auto kIdle = std::chrono::seconds(60);

    // The 32 address bits sit above the 16 port bits, so two different endpoints cannot share a
    // key. Byte order does not matter, as the key serves only for identity.
    static uint64_t Key(const sockaddr_in& address) {
        return (static_cast<uint64_t>(address.sin_addr.s_addr) << 16) | address.sin_port;
    }

    // Rounds up, since 0.4 ms cut to 0 would make poll spin until the datagram is due. An overdue
    // one gives 0, because a negative timeout would wait forever. With nothing queued, the loop
    // still wakes each second to look for idle clients.
    int WaitMs() const {
        if (m_held.empty()) {
            return 1000;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_held.top().due - Clock::now());
        return static_cast<int>(std::max<int64_t>(0, wait.count()));
    }

    void FromClients() {
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        ssize_t n;
        // Reads until the socket has no more. A result of 0 is an empty datagram, which is passed
        // on like the others.
        while ((n = recvfrom(m_listen, m_buffer, sizeof m_buffer, 0, reinterpret_cast<sockaddr*>(&sender),
                             &size)) >= 0) {
            Client* client = ClientOf(sender);
            // No client means that no socket towards the host could be opened; the datagram is
            // then lost without being counted.
            if (client != nullptr) {
                client->heard = Clock::now();
                Hold(client->fd, m_settings.host, static_cast<size_t>(n), m_toHost);
            }
            // recvfrom overwrites the size with the sender's length, so it is reset before the
            // next call.
            size = sizeof sender;
        }
    }

    void FromHost(Client& client) {
        ssize_t n;
        while ((n = recv(client.fd, m_buffer, sizeof m_buffer, 0)) >= 0) {
            // Answers leave through the listening socket, so the client sees them come from the
            // address it sent to.
            Hold(m_listen, client.address, static_cast<size_t>(n), m_toClients);
        }
    }

    Client* ClientOf(const sockaddr_in& address) {
        const uint64_t key = Key(address);
        auto found = m_clients.find(key);
        if (found != m_clients.end()) {
            return &found->second;
        }
        const int fd = OpenSocket(m_settings.from);
        if (fd < 0) {
            return nullptr;
        }
        ++m_clientsSeen;
        Log::Info("Lossy link: a new client " + Text(address));
        // The pointer stays valid while other clients are added, because a map does not move its
        // elements.
        return &m_clients.emplace(key, Client{fd, address, Clock::now()}).first->second;
    }

    void Hold(int fd, const sockaddr_in& to, size_t size, Counts& counts) {
        if (Random::Value() < m_settings.drop) {
            ++counts.dropped;
            return;
        }
        ++counts.passed;
        // With 50 and 20 the delay is 30 to 70 ms: a datagram read at 0 and held for 70 is
        // overtaken by one read at 10 and held for 30. Jitter above the delay can give a negative
        // number, which is raised to 0 below.
        const int delay = Random::RangeInclusive(m_settings.delayMs - m_settings.jitterMs,
                                                 m_settings.delayMs + m_settings.jitterMs);
        m_held.push(Held{Clock::now() + std::chrono::milliseconds(std::max(0, delay)), m_order++, fd, to,
                         std::vector<uint8_t>(m_buffer, m_buffer + size)});
    }

    void SendDue() {
        const auto now = Clock::now();
        while (!m_held.empty() && m_held.top().due <= now) {
            const Held& held = m_held.top();
            // A full socket buffer loses the datagram, as a congested link would.
            sendto(held.fd, held.bytes.data(), held.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&held.to), sizeof held.to);
            // Popping destroys the entry the reference points to, so it comes after the send.
            m_held.pop();
        }
    }

    // A client gone quiet has left (its game ended); its socket towards the host goes too.
    void ForgetIdle() {
        const auto now = Clock::now();
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            if (now - it->second.heard > kIdle) {
                Log::Info("Lossy link: forgot the quiet client " + Text(it->second.address));
                close(it->second.fd);
                // erase returns the next element, so the iterator advances by itself only for
                // clients that stay. A forgotten client that sends again gets a new socket, and so
                // may appear to the host under another port.
                it = m_clients.erase(it);
            } else {
                ++it;
            }
        }
    }

    Settings m_settings;
    int m_listen = -1;
    std::map<uint64_t, Client> m_clients;
    std::priority_queue<Held, std::vector<Held>, std::greater<Held>> m_held;
    uint64_t m_order = 0;
    uint64_t m_clientsSeen = 0;
    Counts m_toHost;
    Counts m_toClients;
    // Larger than any UDP payload, so nothing is truncated. Both directions share it, and Hold
    // copies the bytes out before the next read.
    uint8_t m_buffer[65536];
};

}  // namespace

// Exits with 2 for bad arguments and 1 when the listening socket cannot be opened.
int main(int argc, char** argv) {
    Settings settings;
    settings.from = *Address("0.0.0.0", 0);
    bool listenGiven = false;
    bool hostGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << "lossy_link: " << arg << " needs a value\n" << kUsage;
            return 2;
        }
        const std::string value = argv[++i];
        std::optional<sockaddr_in> address;
        std::optional<double> number;
        // The parse is part of the condition, so a bad value falls through to the same refusal as
        // an unknown option. Port 0 is accepted here but refused for --to, which needs a real
        // destination.
        if (arg == "--listen" && (address = Endpoint(value))) {
            settings.listen = *address;
            listenGiven = true;
        } else if (arg == "--to" && (address = Endpoint(value)) && address->sin_port != 0) {
            settings.host = *address;
            hostGiven = true;
        } else if (arg == "--from" && (address = Address(value, 0))) {
            settings.from = *address;
        } else if (arg == "--drop" && (number = Number(value, 0, 1))) {
            settings.drop = *number;
        } else if (arg == "--delay" && (number = Number(value, 0, 10000))) {
            settings.delayMs = static_cast<int>(*number);
        } else if (arg == "--jitter" && (number = Number(value, 0, 10000))) {
            settings.jitterMs = static_cast<int>(*number);
        } else if (arg == "--seed" && (number = Number(value, 0, 1e15))) {
            settings.seed = static_cast<uint64_t>(*number);
        } else {
            std::cerr << "lossy_link: " << arg << " " << value << ": not an option or not a valid value\n"
                      << kUsage;
            return 2;
        }
    }
    if (!listenGiven || !hostGiven) {
        std::cerr << "lossy_link: --listen and --to are needed\n" << kUsage;
        return 2;
    }
    Random::InitState(settings.seed);
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // The handlers are in place before Open logs that the link is listening, so a caller that
    // waits for that line can stop the link and still get its counts.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    LossyLink link(settings);
    if (!link.Open()) {
        return 1;
    }
    link.Run();
    return 0;
}
