#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "ServicesFixture.h"
#include "economy/PlayerRecord.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/DocValue.h"
#include "services.pb.h"
#include "tables/TableManager.h"

// A real host whose clock the test sets, and connections of the test's own that send the player's
// operations and writes as a game would, or as a game's player could make it send them.
class EconomyFixture : public ServicesFixture {
protected:
    // One connection signed in to an account, on one device.
    struct Client {
        std::unique_ptr<ServiceConnection> connection;
        std::string uid;
        std::string sessionToken;
        std::string deviceId = "device-1";
        std::string UserPath() const { return "User/" + uid; }
    };

    // 2027-01-04 12:00:00 UTC.
    static constexpr int64_t kStartMillis = 1799064000000;

    void SetUp() override;

    // A new guest on a new connection; with a player document made by CreatePlayer when `create`.
    Client Guest(bool create = true);
    // A second connection of the same account (a second game on the same device).
    Client SameAccount(const Client& client);
    // A connection of the player's account, for its operations beside its relay client.
    Client ClientOf(Player& player, bool create = true);
    void CreatePlayer(Client& client);

    static sparkduel::services::Envelope OperationOf(const Client& client,
                                                     sparkduel::services::PlayerOperation op);
    static sparkduel::services::Envelope WriteOf(const Client& client, const DocMap& fields);
    sparkduel::services::Response Operate(Client& client, const sparkduel::services::PlayerOperation& op);
    sparkduel::services::Response WriteUser(Client& client, const DocMap& fields);
    // Both requests go before either is answered; the answers in the order of the clients.
    std::pair<sparkduel::services::Response, sparkduel::services::Response> Race(
        Client& first, const sparkduel::services::Envelope& firstRequest, Client& second,
        const sparkduel::services::Envelope& secondRequest);

    // The player's stored document, and as the rules read it.
    DocMap Stored(const Client& client);
    PlayerRecord Record(const Client& client);
    // Sets "UserData" fields as the operator would.
    void SetUserData(const Client& client, const DocMap& fields);

    void SetClock(int64_t unixMillis) { m_nNowMillis.store(unixMillis); }
    void AdvanceClock(int64_t millis) { m_nNowMillis.fetch_add(millis); }

    // The tables the host judges by, loaded here from the same folder.
    const TableManager& tables() const { return *m_pTables; }

    LogCapture log;

private:
    std::atomic<int64_t> m_nNowMillis{kStartMillis};
    std::unique_ptr<TableManager> m_pTables;
};
