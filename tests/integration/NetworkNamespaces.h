#pragma once

// Two network namespaces of this machine, the host's side and the clients' side, each joined to the
// root namespace by a veth pair and with no route to the other: whatever passes between them goes
// through a program in the root namespace listening on both pairs (the lossy link). Made with `ip`
// as root; removed again when this object goes, and namespaces left by a test run that was killed
// are removed by the next one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildRun.h"

class NetworkNamespaces {
public:
    enum class Side { Host, Clients };

    // The namespaces made, or null with `why` saying what this machine lacks.
    static std::unique_ptr<NetworkNamespaces> Make(std::string* why) {
        if (::geteuid() != 0) {
            *why = "making network namespaces needs root";
            return nullptr;
        }
        RemoveLeftOvers();
        std::unique_ptr<NetworkNamespaces> made(new NetworkNamespaces());
        *why = made->Build();
        return why->empty() ? std::move(made) : nullptr;
    }
    ~NetworkNamespaces() {
        for (const std::string& name : m_made) {
            Ip({"netns", "del", name});
        }
        if (m_root >= 0) {
            ::close(m_root);
        }
    }
    NetworkNamespaces(const NetworkNamespaces&) = delete;
    NetworkNamespaces& operator=(const NetworkNamespaces&) = delete;

    // The side's own address, inside its namespace.
    std::string Address(Side side) const { return m_subnet + std::to_string(side == Side::Host ? 2 : 6); }
    // The root namespace's address on the side's pair: where the side reaches the link.
    std::string LinkAddress(Side side) const { return m_subnet + std::to_string(side == Side::Host ? 1 : 5); }

    // Puts the calling thread into the side's namespace: every process it starts from now on runs
    // there, until Leave. Empty, or what failed.
    std::string Enter(Side side) {
        const std::string path = "/run/netns/" + Name(side);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return "cannot open " + path + ": " + std::strerror(errno);
        }
        const int entered = ::setns(fd, CLONE_NEWNET);
        const int error = errno;
        ::close(fd);
        return entered == 0 ? "" : "cannot enter " + path + ": " + std::strerror(error);
    }
    // Back to the namespace the thread was in when these were made.
    void Leave() { ::setns(m_root, CLONE_NEWNET); }

private:
    static constexpr const char* kPrefix = "sparkduel-";

    NetworkNamespaces() : m_id(std::to_string(::getpid())) {
        m_root = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    }

    std::string Name(Side side) const {
        return kPrefix + std::string(side == Side::Host ? "host-" : "clients-") + m_id;
    }
    // veth names are at most 15 characters.
    std::string Veth(Side side, bool inside) const {
        return std::string("sd") + (side == Side::Host ? "h" : "c") + (inside ? "i" : "o") + m_id;
    }

    // Runs `ip ARGS...` without a shell; empty, or the command and what it wrote on standard error.
    static std::string Ip(const std::vector<std::string>& args) {
        std::vector<std::string> words{"ip"};
        words.insert(words.end(), args.begin(), args.end());
        const ChildRun run = RunChild(words, STDERR_FILENO);
        if (run.Succeeded()) {
            return "";
        }
        std::string command;
        for (const std::string& word : words) {
            command += (command.empty() ? "" : " ") + word;
        }
        return "`" + command + "` failed" + (!run.started ? ": no ip command" : ": " + run.said);
    }

    // Namespaces named after a test run whose process is gone.
    static void RemoveLeftOvers() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/run/netns", error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(kPrefix, 0) != 0) {
                continue;
            }
            const pid_t owner = static_cast<pid_t>(std::atol(name.substr(name.rfind('-') + 1).c_str()));
            if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) {
                Ip({"netns", "del", name});
            }
        }
    }

    // A /24 of 10.213.x that no interface of this namespace uses yet, so parallel runs stay apart.
    static std::string FreeSubnet() {
        std::vector<uint32_t> used;
        ifaddrs* addresses = nullptr;
        if (::getifaddrs(&addresses) == 0) {
            for (ifaddrs* a = addresses; a != nullptr; a = a->ifa_next) {
                if (a->ifa_addr != nullptr && a->ifa_addr->sa_family == AF_INET) {
                    used.push_back(ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr) >> 8);
                }
            }
            ::freeifaddrs(addresses);
        }
        int third = ::getpid() % 250;
        for (int step = 0; step < 250; ++step, third = (third + 1) % 250) {
            if (std::find(used.begin(), used.end(), (10u << 16) | (213u << 8) | third) == used.end()) {
                break;
            }
        }
        return "10.213." + std::to_string(third) + ".";
    }

    std::string Build() {
        if (m_root < 0) {
            return "cannot open this thread's network namespace";
        }
        m_subnet = FreeSubnet();
        for (Side side : {Side::Host, Side::Clients}) {
            const std::string name = Name(side);
            if (std::string failed = Ip({"netns", "add", name}); !failed.empty()) {
                return failed;
            }
            m_made.push_back(name);
            const std::vector<std::vector<std::string>> steps{
                {"link", "add", Veth(side, false), "type", "veth", "peer", "name", Veth(side, true)},
                {"link", "set", Veth(side, true), "netns", name},
                {"addr", "add", LinkAddress(side) + "/30", "dev", Veth(side, false)},
                {"link", "set", Veth(side, false), "up"},
                {"-n", name, "addr", "add", Address(side) + "/30", "dev", Veth(side, true)},
                {"-n", name, "link", "set", Veth(side, true), "up"},
                {"-n", name, "link", "set", "lo", "up"},
            };
            for (const auto& step : steps) {
                if (std::string failed = Ip(step); !failed.empty()) {
                    Ip({"link", "del", Veth(side, false)});
                    return failed;
                }
            }
        }
        return "";
    }

    std::string m_id;
    int m_root = -1;
    std::string m_subnet;
    std::vector<std::string> m_made;
};
