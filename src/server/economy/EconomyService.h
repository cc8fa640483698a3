#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/DayClock.h"
#include "economy/EconomyRules.h"
#include "economy/PlayerRecord.h"
#include "platform/engine/LogSummary.h"
#include "platform/engine/RandomSource.h"
#include "server/ClientSession.h"
#include "server/docs/DocService.h"
#include "server/docs/DocumentStore.h"
#include "server/economy/AccountQueue.h"
#include "services.pb.h"

class Relay;
class TableManager;

// The host's economy module: the player's operations on the signed-in account's own "User/{uid}",
// the client's own writes of it (handed on by DocService), and the battles the referee settles.
// Each account's work runs one job at a time in arrival order: the device checked, the stored
// document read and held to its ranges (PlayerRecord), the operation applied by the one copy of the
// rules with the host's random numbers and clock, and every change written as one merged write,
// answered once it is durable. A refusal writes nothing. The host's own writes are not held to the
// field policy; only a client's are.
class EconomyService : public DocService::PlayerWrites {
public:
    struct Settings {
        std::function<int64_t()> wallMillis;  // the host's time, Unix milliseconds
        int32_t dayZoneOffsetSeconds = 0;     // the zone whose midnight is the daily reset
    };

    // `log` sums the refusals a client can cause at will; the host flushes it.
    EconomyService(DocumentStore& store, const TableManager& tables, const Relay& relay,
                   DocService::Outbox& outbox, LogSummary& log, Settings settings);

    static bool Serves(const sparkduel::services::Envelope& envelope);
    // A PlayerOperation: the answer now for a refusal, nullopt when it comes once applied.
    std::optional<sparkduel::services::Response> Handle(const ClientSession& session,
                                                        const sparkduel::services::Envelope& envelope);
    // A client's merged write of its own "User/{uid}": the device checked and the fields held to the
    // field policy against the stored document, in the account's queue.
    std::optional<sparkduel::services::Response> WritePlayer(const ClientSession& session, uint32_t requestId,
                                                             DocMap fields,
                                                             const std::string& deviceId) override;
    // The result of the battle of room `roomName` for `accountId`, as the room settled it; queued like
    // the player's own operations, and refused by the rules when the record names another room or is
    // settled already.
    void SettleBattle(const std::string& accountId, const std::string& roomName, BATTLE_RESULT result);

    // The stored record of `accountId`, read in the account's queue, so after every write asked
    // before; null when it cannot be read (logged) or there is none.
    void ReadPlayer(const std::string& accountId, std::function<void(const PlayerRecord* record)> done);

    // Jobs asked and not finished.
    size_t Pending() const { return m_cQueue.size(); }

private:
    // Who waits for an answer.
    struct Asker {
        uint64_t connection = 0;
        uint32_t requestId = 0;
        const char* operation = "";  // as the host's log names it
        std::string address;         // the host of the connection's address, for summed log lines
    };
    // What a job read: the device checked, the player's document and, for a battle's beginning, the
    // other member's.
    struct Loaded {
        DocStatus status;
        bool superseded = false;
        std::optional<DocMap> document;
        std::optional<DocMap> enemy;
    };
    using LoadDone = std::function<void(Loaded& loaded)>;

    // The host's clock in its zone, now.
    DayClock Clock() const;
    // Reads the device document when `deviceId` is given, the enemy's document when named, then the
    // player's document; `done` runs once the last is answered (answers come in the order asked).
    void Load(const std::string& uid, const std::optional<std::string>& deviceId, const std::string& enemyUid,
              LoadDone done);
    void RunOperation(const Asker& asker, const std::string& uid,
                      const sparkduel::services::PlayerOperation& operation, AccountQueue::Done done);
    void ApplyOperation(const Asker& asker, const std::string& uid,
                        const sparkduel::services::PlayerOperation& operation, Loaded& loaded,
                        AccountQueue::Done done);
    void CreatePlayer(const Asker& asker, const std::string& uid, const Loaded& loaded,
                      AccountQueue::Done done);
    void RunWrite(const Asker& asker, const std::string& uid, const DocMap& fields, Loaded& loaded,
                  AccountQueue::Done done);
    void RunSettlement(const std::string& uid, const std::string& roomName, BATTLE_RESULT result,
                       Loaded& loaded, AccountQueue::Done done);

    // The stored document as the rules see it, its repairs logged; `repaired` says whether there
    // were any.
    PlayerRecord ReadRecord(const std::string& uid, const DocMap& document, bool* repaired);
    // The merged write of a record the rules changed from `before` (as read), with the repairs of
    // `repairedDocument` when it needed any.
    static DocMap ChangedFields(const PlayerRecord& record, const PlayerRecord& before,
                                const DocMap* repairedDocument);
    // The rating of a battle's enemy: the other member's stored one; none against the computer
    // opponent, whose rating the rules take as the player's own.
    std::optional<int32_t> EnemyRating(const Loaded& loaded) const;
    // Writes `fields` to "User/{uid}" and calls `done` with the store's verdict once durable.
    void Store(const std::string& uid, DocMap fields, std::function<void(const DocStatus&)> done);
    void Answer(const Asker& asker, const sparkduel::services::Response& response, AccountQueue::Done& done);
    void Refuse(const Asker& asker, const std::string& what, const std::string& uid, int32_t code,
                const std::string& reason, AccountQueue::Done& done);
    void LogRefusal(const std::string& key, const std::string& what, const std::string& uid,
                    const std::string& reason);
    // The other active member of the room `roomName` that `uid` is in; empty when none.
    std::string OtherMember(const std::string& uid, const std::string& roomName) const;

    DocumentStore& m_cStore;
    const TableManager& m_cTables;
    const Relay& m_cRelay;
    DocService::Outbox& m_cOutbox;
    LogSummary& m_cLog;
    Settings m_cSettings;
    RandomSource m_cRandom;
    EconomyRules m_cRules;
    // When this host started, on the day clock: a battle begun before had its room in another run.
    int64_t m_nStartSeconds = 0;
    AccountQueue m_cQueue;
};
