// Games that reach their host over a poor mobile link: the host in a network namespace of its own,
// the games in another, and between them, in the root namespace, the lossy link dropping 5 % of the
// datagrams each way and holding the rest for 50 ms give or take 20. The link itself is checked
// first on loopback, where it needs no root.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GameDriver.h"
#include "LoggedProcess.h"
#include "NetworkNamespaces.h"

namespace {

using Clock = std::chrono::steady_clock;
using Side = NetworkNamespaces::Side;

const std::regex kLinkListening("Lossy link: listening on ([0-9.]+:\\d+)");
const std::regex kLinkCounts(
    "to the host (\\d+) passed, (\\d+) dropped, to the clients (\\d+) passed, (\\d+) dropped");

// A UDP socket on a free loopback port.
struct LoopbackSocket {
    LoopbackSocket() {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~LoopbackSocket() { ::close(fd); }

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    // Sends the numbers 0 to count - 1 at a pace a game's link could carry; when each went.
    std::vector<Clock::time_point> SendNumbers(const sockaddr_in& to, uint32_t count) const {
        std::vector<Clock::time_point> sent;
        for (uint32_t i = 0; i < count; ++i) {
            if (i % 5 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sent.push_back(Clock::now());
            ::sendto(fd, &i, sizeof i, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
        return sent;
    }

    struct Arrival {
        uint32_t number;
        Clock::time_point when;
    };
    // The numbers that come until none has come for `quiet`, in the order they came, with the
    // sender of the last.
    std::vector<Arrival> Receive(std::chrono::milliseconds quiet, sockaddr_in* from = nullptr) const {
        std::vector<Arrival> arrived;
        pollfd ready{fd, POLLIN, 0};
        while (::poll(&ready, 1, static_cast<int>(quiet.count())) > 0) {
            uint32_t number = 0;
            sockaddr_in sender{};
            socklen_t size = sizeof sender;
            if (::recvfrom(fd, &number, sizeof number, 0, reinterpret_cast<sockaddr*>(&sender), &size) ==
                sizeof number) {
                arrived.push_back(Arrival{number, Clock::now()});
                if (from != nullptr) {
                    *from = sender;
                }
            }
        }
        return arrived;
    }

    int fd = -1;
    uint16_t port = 0;
};

uint16_t PortOf(const std::string& endpoint) {
    return static_cast<uint16_t>(std::stoi(endpoint.substr(endpoint.rfind(':') + 1)));
}

// Sends a stream of numbered datagrams from `from` to `to` and checks what came: about 5 % lost,
// none sooner than the shortest delay, some overtaken. The datagrams that came.
size_t CheckOneWay(const LoopbackSocket& from, const sockaddr_in& to, const LoopbackSocket& receiver,
                   sockaddr_in* sender = nullptr) {
    constexpr uint32_t kSent = 2000;
    // Sent on a thread of its own while this one reads, so nothing waits long in a socket's queue.
    std::vector<Clock::time_point> sent;
    std::thread sending([&] { sent = from.SendNumbers(to, kSent); });
    const std::vector<LoopbackSocket::Arrival> arrived =
        receiver.Receive(std::chrono::milliseconds(300), sender);
    sending.join();
    EXPECT_GT(arrived.size(), kSent * 93 / 100) << "more than about 5 % lost";
    EXPECT_LT(arrived.size(), kSent * 97 / 100) << "less than about 5 % lost";
    auto soonest = std::chrono::milliseconds(1000000);
    bool overtaken = false;
    for (size_t i = 0; i < arrived.size(); ++i) {
        soonest = std::min(soonest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        arrived[i].when - sent.at(arrived[i].number)));
        overtaken = overtaken || (i > 0 && arrived[i].number < arrived[i - 1].number);
    }
    EXPECT_GE(soonest.count(), 30) << "a datagram came sooner than the delay less the jitter";
    EXPECT_TRUE(overtaken) << "the jitter never let one overtake another";
    return arrived.size();
}

TEST(LossyLinkProgram, DropsAboutItsShareDelaysEveryDatagramAndLetsSomeOvertakeEachWay) {
    LoopbackSocket host;
    LoopbackSocket client;
    LoggedProcess link(SPARKDUEL_LOSSY_LINK,
                       {"--listen", "127.0.0.1:0", "--to", "127.0.0.1:" + std::to_string(host.port), "--drop",
                        "0.05", "--delay", "50", "--jitter", "20", "--seed", "7"});
    const std::smatch listening = link.WaitFor(kLinkListening);
    ASSERT_EQ(listening.size(), 2u) << "the link did not start";

    sockaddr_in linkSide{};
    const size_t toHost =
        CheckOneWay(client, LoopbackSocket::Loopback(PortOf(listening[1])), host, &linkSide);
    // The host answers the address the datagrams came from; the answers find the client.
    const size_t toClient = CheckOneWay(host, linkSide, client);

    EXPECT_EQ(link.Stop(SIGTERM), 0);
    const std::smatch counts = link.WaitFor(kLinkCounts);
    ASSERT_EQ(counts.size(), 5u) << "the link did not report its counts";
    EXPECT_EQ(std::stoul(counts[1]), toHost);
    EXPECT_EQ(std::stoul(counts[1]) + std::stoul(counts[2]), 2000u);
    EXPECT_EQ(std::stoul(counts[3]), toClient);
    EXPECT_EQ(std::stoul(counts[3]) + std::stoul(counts[4]), 2000u);
}

struct BadArguments {
    const char* name;
    std::vector<std::string> args;
};

class LossyLinkArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(LossyLinkArguments, AreRefusedWithTheUsage) {
    LoggedProcess link(SPARKDUEL_LOSSY_LINK, GetParam().args);
    EXPECT_EQ(link.WaitFor(std::regex("^usage: lossy_link")).size(), 1u);
    EXPECT_EQ(link.Stop(0), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LossyLinkArguments,
    ::testing::Values(BadArguments{"NoHost", {"--listen", "127.0.0.1:0"}},
                      BadArguments{"HostWithoutPort", {"--listen", "127.0.0.1:0", "--to", "127.0.0.1:0"}},
                      BadArguments{"DropOverOne",
                                   {"--listen", "127.0.0.1:0", "--to", "127.0.0.1:9", "--drop", "2"}},
                      BadArguments{"NamedHost", {"--listen", "localhost:0", "--to", "127.0.0.1:9"}},
                      BadArguments{"UnknownOption", {"--loss", "0.1"}}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

// The fixture's host runs in the host's namespace and the test's games in the clients' one; their
// services address is the link's.
class LossyLinkGames : public HostedGames {
protected:
    void SetUp() override {
        FreshProfile::SetUp();
        std::string why;
        m_net = NetworkNamespaces::Make(&why);
        if (!m_net) {
            GTEST_SKIP() << "the lossy link needs network namespaces, and " << why;
        }
        m_data = profile / "host";
        std::filesystem::create_directories(m_data);
        ASSERT_EQ(m_net->Enter(Side::Host), "");
        m_host = std::make_unique<HostProcess>(m_data, m_net->Address(Side::Host) + ":0");
        m_net->Leave();
        const std::smatch listening =
            m_host->WaitFor(std::regex("listening on ([0-9.]+:\\d+) .*public key ([0-9a-f]{64})"));
        ASSERT_EQ(listening.size(), 3u) << "the host did not start";
        m_key = listening[2].str();

        m_link = std::make_unique<LoggedProcess>(
            SPARKDUEL_LOSSY_LINK,
            std::vector<std::string>{"--listen", m_net->LinkAddress(Side::Clients) + ":0", "--to",
                                     listening[1].str(), "--from", m_net->LinkAddress(Side::Host), "--seed",
                                     "16"});
        const std::smatch link = m_link->WaitFor(kLinkListening);
        ASSERT_EQ(link.size(), 2u) << "the link did not start";
        m_services = link[1].str();
        ASSERT_EQ(m_net->Enter(Side::Clients), "");
    }
    void TearDown() override {
        if (m_net) {
            m_net->Leave();
        }
        m_link.reset();
        HostedGames::TearDown();
        m_net.reset();
    }

    // Stops the link; its counts: passed and dropped to the host, then to the clients.
    std::vector<unsigned long> StopLink() {
        EXPECT_EQ(m_link->Stop(SIGTERM), 0);
        const std::smatch counts = m_link->WaitFor(kLinkCounts);
        std::vector<unsigned long> numbers;
        for (size_t i = 1; i < counts.size(); ++i) {
            numbers.push_back(std::stoul(counts[i]));
        }
        EXPECT_EQ(numbers.size(), 4u) << "the link did not report its counts";
        numbers.resize(4);
        return numbers;
    }

    std::unique_ptr<NetworkNamespaces> m_net;
    std::unique_ptr<LoggedProcess> m_link;
};

TEST_F(LossyLinkGames, ANewGuestSignsInThroughTheLinkAndComesBackToTheLobby) {
    const std::string uid = NewPlayer("phone");
    ASSERT_FALSE(uid.empty());
    // The host saw the player come from the link, not from the game's own address.
    const std::smatch signedIn = m_host->WaitFor(std::regex("signed in as .*\\(new guest\\)"));
    ASSERT_FALSE(signedIn.empty());
    EXPECT_NE(signedIn.prefix().str().find("(" + m_net->LinkAddress(Side::Host) + ":"), std::string::npos)
        << signedIn.prefix().str();

    std::unique_ptr<GameProcess> game = Start("phone");
    EXPECT_EQ(Step(*game, "state").value("uid", ""), uid);
    Quit(*game);

    const std::vector<unsigned long> counts = StopLink();
    EXPECT_GT(counts[0], 0u);
    EXPECT_GT(counts[2], 0u);
}

TEST_F(LossyLinkGames, TwoPlayersFinishAFriendBattleThroughTheLinkAndAgreeOnItsEnd) {
    const std::string makerUid = NewPlayer("maker");
    ASSERT_FALSE(NewPlayer("joiner").empty());
    ASSERT_FALSE(makerUid.empty());
    // The maker's fighter at the highest level against a new one, so the fight ends within the
    // test's time however the cards fall.
    const std::string charId = std::to_string(Document(makerUid)["UserData"]["CharID"].get<int64_t>());
    SetDocument(makerUid, {{"Char", {{charId, {{"Level", 12}}}}}});
    std::unique_ptr<GameProcess> maker = Start("maker");
    std::unique_ptr<GameProcess> joiner = Start("joiner");

    const FriendBattle battle = PlayFriendBattle(*maker, *joiner, std::chrono::seconds(180));
    ASSERT_FALSE(battle.maker.screen.empty());
    ASSERT_FALSE(battle.joiner.screen.empty());
    ExpectSameEnd(battle.maker, battle.joiner);
    // Decided by the fight, not by a lost connection: the loser stands at no hit points.
    const BattleEnd& loser = battle.maker.screen == "UIResult_Lose" ? battle.maker : battle.joiner;
    EXPECT_EQ(loser.playerHP.rfind("0 / ", 0), 0u) << loser.playerHP;
    // Both played cards, so the battle's messages crossed the link both ways.
    EXPECT_GT(battle.makerTally.used, 0);
    EXPECT_GT(battle.joinerTally.used, 0);
    Quit(*maker);
    Quit(*joiner);

    const std::vector<unsigned long> counts = StopLink();
    EXPECT_GT(counts[1], 0u) << "nothing was lost on the way to the host";
    EXPECT_GT(counts[3], 0u) << "nothing was lost on the way to the games";
}

}  // namespace
