/*
 * Starts a host in a folder of its own for each test and signs players in to it. The clients move
 * only when serviced, so the helpers that wait do it through PumpUntil, which services the players
 * and drains the main thread's queue until a condition holds. A player comes from SignedIn or
 * SameAccount before ConnectRelay takes it to the relay. Stored documents are read and written
 * through a second store opened on the host's data.
 */
#include "ServicesFixture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/engine/MainThread.h"
#include "server/docs/DocumentStoreFactory.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(15);

}  // namespace

void ServicesFixture::Player::Service() {
    auth->Service();
    // SignedIn services the player while it waits for the sign-in, before the relay client exists.
    if (realtime) {
        realtime->Service();
    }
}

std::vector<std::string> ServicesFixture::Player::RoomEvents() const {
    std::vector<std::string> out;
    for (const RealtimeEvent& event : events) {
        // Codes outside 1 to 199 are left out, which keeps the relay's own events, such as joins,
        // from the list. Code 7 from actor 2 with the data "hi" becomes "7:2:hi".
        if (event.Code >= 1 && event.Code <= 199) {
            out.push_back(std::to_string(event.Code) + ":" + std::to_string(event.Sender) + ":" +
                          std::string(event.CustomData.begin(), event.CustomData.end()));
        }
    }
    return out;
}

int32_t ServicesFixture::Player::LastCode(RealtimeOperation operation) const {
    // Searches from the newest response back, so an operation sent twice gives its latest code.
    // -9999 means that no response to it has come.
    for (auto it = responses.rbegin(); it != responses.rend(); ++it) {
        if (it->OperationCode == static_cast<uint8_t>(operation)) {
            return it->ReturnCode;
        }
    }
    return -9999;
}

void ServicesFixture::SetUp() {
    MainThread::Bind();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names hold '/', which would make a folder inside a folder.
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    m_dir = std::filesystem::temp_directory_path() /
            ("sparkduel_services_" + std::to_string(::getpid()) + "_" + name);
    // Process ids are reused, so a run that ended early may have left a folder of this name.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    StartHost();
}

void ServicesFixture::TearDown() {
    // The store is closed first, since its files can lie in the folder removed below.
    m_pOperatorStore.reset();
    m_cHost.Stop();
    std::error_code ec;
    // With an error code given, a failed removal is ignored instead of thrown.
    std::filesystem::remove_all(m_dir, ec);
}

void ServicesFixture::StartHost() {
    // Works on a copy, so the test's hostOptions stay as they were set. The data folder is the
    // same at every start, so a restarted host finds what was stored before.
    ServicesHostOptions options = hostOptions;
    options.dataDir = m_dir / "host";
    options.wallClock = hostClock;
    options.port = m_nPort;  // a restart comes back where the clients look for it
    std::string error;
    ASSERT_TRUE(m_cHost.Start(options, &error)) << error;
    // Keeps the port the host reports, so the next start asks for that same port.
    m_nPort = m_cHost.Endpoint().port;
}

void ServicesFixture::RestartHost() {
    m_cHost.Stop();
    StartHost();
}

bool ServicesFixture::PumpUntil(const std::function<bool()>& done, std::initializer_list<Player*> players) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    // The condition is tested before anything is serviced, so one that already holds returns at
    // once. It may also do work of its own, as in Ask, where it services the connection and the
    // player list is empty.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        for (Player* player : players) {
            player->Service();
        }
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void ServicesFixture::Settle(std::initializer_list<Player*> players) {
    // Runs all 50 rounds with 2 ms of sleep each, so at least 100 ms, because a test that expects
    // nothing to arrive has no condition to wait for. Unlike PumpUntil, it does not drain the main
    // thread's queue.
    for (int i = 0; i < 50; ++i) {
        for (Player* player : players) {
            player->Service();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::unique_ptr<ServicesFixture::Player> ServicesFixture::SignedIn(const std::string& name) {
    auto player = std::make_unique<Player>();
    // The name only picks the credential file, so players with different names do not share one.
    player->ownedAuth = std::make_unique<AuthClient>(Endpoint(), m_dir / (name + ".credential"));
    player->auth = player->ownedAuth.get();
    Task<AuthResult> signIn = player->auth->SignInAnonymously();
    AuthResult result = AwaitTask(signIn, [&] { player->Service(); });
    EXPECT_TRUE(result.succeeded()) << result.error;
    // The callbacks keep a plain pointer to the Player. Returning the unique_ptr moves only the
    // ownership, so the object stays at its address and the pointer holds.
    auto* raw = player.get();
    player->realtime = std::make_unique<RealtimeClient>(*player->auth);
    player->realtime->SetAppId("sparkduel");
    player->realtime->SetAppVersion("1.0.0");
    player->realtime->SetUserId(player->auth->accountId());
    player->realtime->EventReceived = [raw](const RealtimeEvent& event) { raw->events.push_back(event); };
    player->realtime->OpResponseReceived = [raw](const OperationResponse& r) { raw->responses.push_back(r); };
    return player;
}

std::unique_ptr<ServicesFixture::Player> ServicesFixture::SameAccount(Player& player) {
    auto other = std::make_unique<Player>();
    // The same signed-in account, through the first player's session.
    other->auth = player.auth;
    auto* raw = other.get();
    other->realtime = std::make_unique<RealtimeClient>(*player.auth);
    other->realtime->SetAppId("sparkduel");
    other->realtime->SetAppVersion("1.0.0");
    other->realtime->SetUserId(player.auth->accountId());
    other->realtime->EventReceived = [raw](const RealtimeEvent& event) { raw->events.push_back(event); };
    other->realtime->OpResponseReceived = [raw](const OperationResponse& r) { raw->responses.push_back(r); };
    return other;
}

void ServicesFixture::ConnectRelay(Player& player) {
    // A failed assertion leaves only this function, so the caller's next line still runs.
    ASSERT_TRUE(player.realtime->ConnectToRegionMaster("asia"));
    ASSERT_TRUE(PumpUntil([&] { return player.realtime->IsConnectedAndReady(); }, {&player}))
        << DisconnectCauseName(player.realtime->DisconnectedCause());
}

int32_t ServicesFixture::Await(Player& player, RealtimeOperation operation,
                               const std::function<bool()>& send) {
    // Only responses from this index on count, so an earlier answer to the same operation does not
    // end the wait. With 3 responses held, the search starts at index 3.
    const size_t before = player.responses.size();
    EXPECT_TRUE(send());
    auto answered = [&] {
        for (size_t i = before; i < player.responses.size(); ++i) {
            if (player.responses[i].OperationCode == static_cast<uint8_t>(operation)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(PumpUntil(answered, {&player}));
    return player.LastCode(operation);
}

std::unique_ptr<ServiceConnection> ServicesFixture::OpenConnection() {
    auto connection = std::make_unique<ServiceConnection>("Test", Endpoint());
    EXPECT_TRUE(connection->Connect());
    EXPECT_TRUE(PumpUntil(
        [&] {
            connection->Service();
            // Waits for the attempt to end either way, so a connection that failed is returned too
            // and its state tells which it is.
            return connection->state() != ServiceConnection::State::Connecting;
        },
        {}));
    return connection;
}

sparkduel::services::Response ServicesFixture::Ask(ServiceConnection& connection,
                                                   const sparkduel::services::Envelope& request) {
    std::optional<sparkduel::services::Response> answer;
    connection.Request(request, [&](const sparkduel::services::Response& response) { answer = response; });
    EXPECT_TRUE(PumpUntil(
        [&] {
            connection.Service();
            return answer.has_value();
        },
        {}));
    // Without an answer the test has already failed above, and the caller gets a default response
    // instead of an empty optional.
    return answer.value_or(sparkduel::services::Response());
}

RaiseEventOptions ServicesFixture::ToAllCached() {
    RaiseEventOptions options;
    options.Receivers = ReceiverGroup::All;
    // The room keeps the event and gives it to players who join later.
    options.CachingOption = EventCaching::AddToRoomCache;
    return options;
}

DocumentStore& ServicesFixture::OperatorStore() {
    // Opened at first use and kept until TearDown. The folder and database URL must match those
    // StartHost gives the host, or the test would look at other data.
    if (!m_pOperatorStore) {
        std::string error;
        m_pOperatorStore =
            DocumentStoreFactory::Open(StoreLocation{m_dir / "host", hostOptions.dbUrl}, "1.0.0", &error);
        EXPECT_TRUE(m_pOperatorStore) << error;
    }
    return *m_pOperatorStore;
}

std::optional<DocMap> ServicesFixture::StoredDocument(const std::string& path) {
    DocumentStore& store = OperatorStore();
    std::optional<DocSnapshot> read;
    // The parsed path is used at once, so `path` must be well formed, such as "User/" followed by
    // an account id.
    store.Read(*DocPath::Parse(path, nullptr), [&](const DocSnapshot& snapshot) { read = snapshot; });
    EXPECT_TRUE(PumpUntil(
        [&] {
            store.Poll(std::chrono::milliseconds(1));
            return read.has_value();
        },
        {}));
    EXPECT_TRUE(read && read->status.ok()) << (read ? read->status.error : "no answer");
    // A missing document and a missing answer both give nullopt, but a missing answer has also
    // failed the test.
    return read ? read->document : std::nullopt;
}

void ServicesFixture::StoreDocument(const std::string& path, const DocMap& fields) {
    DocumentStore& store = OperatorStore();
    std::optional<DocStatus> written;
    store.Write(*DocPath::Parse(path, nullptr), fields, [&](const DocStatus& status) { written = status; });
    // Returns only once the store has answered, so a following request to the host comes after the
    // write.
    EXPECT_TRUE(PumpUntil(
        [&] {
            store.Poll(std::chrono::milliseconds(1));
            return written.has_value();
        },
        {}));
    EXPECT_TRUE(written && written->ok()) << (written ? written->error : "no answer");
}
