#include "server/economy/EconomyService.h"

#include "economy/FieldPolicy.h"
#include "platform/engine/LogText.h"
#include "platform/services/DocProto.h"
#include "server/EntropySeed.h"
#include "server/RateLimiter.h"
#include "server/Reply.h"
#include "server/relay/Relay.h"

namespace sv = sparkduel::services;

namespace {

// How much of a refusal's reason goes into the log; the client hears all of it.
constexpr size_t kReasonLogBytes = 300;

DocPath UserPath(const std::string& uid) {
    return DocPath{"User", uid};
}

// The answer to an operation applied: what it wrote, what it gave and, for a battle's end, how it went.
sv::Response Applied(const DocMap& fields, const EconomyRules::Result& result, bool outcome) {
    sv::Response response;
    sv::PlayerChanges* changes = response.mutable_player_changes();
    DocProto::Write(fields, changes->mutable_changed());
    for (const TableRewardInfo& reward : result.m_listReward) {
        sv::Reward* out = changes->add_rewards();
        out->set_reward_type(static_cast<int32_t>(reward.m_eRewardType));
        out->set_value(reward.m_nValue);
        out->set_amount(reward.m_nMax);
    }
    if (outcome) {
        sv::BattleOutcome* battle = changes->mutable_outcome();
        battle->set_result(static_cast<int32_t>(result.m_eResult));
        battle->set_rating_change(result.m_nRatingChange);
        battle->set_gold(result.m_nGold);
    }
    return response;
}

constexpr const char* kSuperseded = "another device signed in to the account since this one did";

std::string NoDocument(const std::string& uid) {
    return "User/" + uid + " does not exist yet: the host makes it (CreatePlayer)";
}

sv::Response QueueFull() {
    return Reply::Refuse(sv::LIMIT_REACHED, "the account has " +
                                                std::to_string(AccountQueue::kMaxPerAccount) +
                                                " operations and writes waiting, as many as it may");
}

}  // namespace

EconomyService::EconomyService(DocumentStore& store, const TableManager& tables, const Relay& relay,
                               DocService::Outbox& outbox, LogSummary& log, Settings settings)
    : m_cStore(store),
      m_cTables(tables),
      m_cRelay(relay),
      m_cOutbox(outbox),
      m_cLog(log),
      m_cSettings(std::move(settings)),
      m_cRandom(EntropySeed()),
      m_cRules(tables, m_cRandom),
      m_nStartSeconds(Clock().Seconds()) {}

bool EconomyService::Serves(const sv::Envelope& envelope) {
    return envelope.body_case() == sv::Envelope::kPlayerOperation;
}

DayClock EconomyService::Clock() const {
    return DayClock(m_cSettings.wallMillis() / 1000, m_cSettings.dayZoneOffsetSeconds);
}

std::optional<sv::Response> EconomyService::Handle(const ClientSession& session,
                                                   const sv::Envelope& envelope) {
    if (!session.signedIn()) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "sign in before the player's operations");
    }
    const sv::PlayerOperation& operation = envelope.player_operation();
    if (operation.action_case() == sv::PlayerOperation::ACTION_NOT_SET) {
        return Reply::Refuse(sv::INVALID_OPERATION, "the operation names no action");
    }
    const Asker asker{session.id, envelope.request_id(), "player operation",
                      std::string(RateLimiter::HostOf(session.address))};
    const std::string uid = session.accountId;
    const bool queued = m_cQueue.Add(uid, [this, asker, uid, operation](AccountQueue::Done done) {
        RunOperation(asker, uid, operation, std::move(done));
    });
    return queued ? std::nullopt : std::optional<sv::Response>(QueueFull());
}

std::optional<sv::Response> EconomyService::WritePlayer(const ClientSession& session, uint32_t requestId,
                                                        DocMap fields, const std::string& deviceId) {
    const Asker asker{session.id, requestId, "document write",
                      std::string(RateLimiter::HostOf(session.address))};
    const std::string uid = session.accountId;
    const bool queued = m_cQueue.Add(uid, [this, asker, uid, fields = std::move(fields),
                                           deviceId](AccountQueue::Done done) mutable {
        Load(uid, deviceId, "", [this, asker, uid, fields = std::move(fields), done](Loaded& loaded) mutable {
            RunWrite(asker, uid, fields, loaded, std::move(done));
        });
    });
    return queued ? std::nullopt : std::optional<sv::Response>(QueueFull());
}

void EconomyService::SettleBattle(const std::string& accountId, const std::string& roomName,
                                  BATTLE_RESULT result) {
    m_cQueue.Add(
        accountId,
        [this, accountId, roomName, result](AccountQueue::Done done) {
            Load(accountId, std::nullopt, "",
                 [this, accountId, roomName, result, done](Loaded& loaded) mutable {
                     RunSettlement(accountId, roomName, result, loaded, std::move(done));
                 });
        },
        AccountQueue::From::Host);
}

void EconomyService::ReadPlayer(const std::string& accountId,
                                std::function<void(const PlayerRecord* record)> done) {
    m_cQueue.Add(
        accountId,
        [this, accountId, done = std::move(done)](AccountQueue::Done finished) {
            Load(accountId, std::nullopt, "", [this, accountId, done, finished](Loaded& loaded) {
                if (!loaded.status.ok() || !loaded.document) {
                    Log::Error("Economy: User/" + accountId + " was not read for its battle: " +
                               (loaded.status.ok() ? std::string("there is no such document")
                                                   : loaded.status.error));
                    done(nullptr);
                } else {
                    const PlayerRecord record = ReadRecord(accountId, *loaded.document, nullptr);
                    done(&record);
                }
                finished();
            });
        },
        AccountQueue::From::Host);
}

void EconomyService::Load(const std::string& uid, const std::optional<std::string>& deviceId,
                          const std::string& enemyUid, LoadDone done) {
    auto loaded = std::make_shared<Loaded>();
    auto note = [loaded](const DocSnapshot& snapshot) {
        if (loaded->status.ok() && !snapshot.status.ok()) {
            loaded->status = snapshot.status;
        }
    };
    if (deviceId) {
        m_cStore.Read(DocPath{"User", uid + "DeviceID"},
                      [loaded, note, deviceId](const DocSnapshot& snapshot) {
                          note(snapshot);
                          if (!snapshot.document) {
                              return;
                          }
                          const DocValue* named = snapshot.document->Find("DeviceID");
                          const std::string* device = named ? named->If<std::string>() : nullptr;
                          loaded->superseded = (device ? *device : std::string()) != *deviceId;
                      });
    }
    if (!enemyUid.empty()) {
        m_cStore.Read(UserPath(enemyUid), [loaded, note](const DocSnapshot& snapshot) {
            note(snapshot);
            loaded->enemy = snapshot.document;
        });
    }
    m_cStore.Read(UserPath(uid), [loaded, note, done = std::move(done)](const DocSnapshot& snapshot) {
        note(snapshot);
        loaded->document = snapshot.document;
        done(*loaded);
    });
}

std::string EconomyService::OtherMember(const std::string& uid, const std::string& roomName) const {
    const Room* room = m_cRelay.ActiveRoomOf(uid, roomName);
    if (!room) {
        return "";
    }
    for (const Room::Member& member : room->members()) {
        if (member.userId != uid) {
            return member.userId;
        }
    }
    return "";
}

void EconomyService::RunOperation(const Asker& asker, const std::string& uid,
                                  const sv::PlayerOperation& operation, AccountQueue::Done done) {
    const std::string enemy =
        operation.has_begin_battle() ? OtherMember(uid, operation.begin_battle().room_name()) : std::string();
    Load(uid, operation.device_id(), enemy, [this, asker, uid, operation, done](Loaded& loaded) mutable {
        ApplyOperation(asker, uid, operation, loaded, std::move(done));
    });
}

void EconomyService::ApplyOperation(const Asker& asker, const std::string& uid,
                                    const sv::PlayerOperation& operation, Loaded& loaded,
                                    AccountQueue::Done done) {
    const std::string what = EconomyRules::Name(operation);
    if (!loaded.status.ok()) {
        Answer(asker, DocService::Failed(loaded.status), done);
        return;
    }
    if (loaded.superseded) {
        Refuse(asker, what, uid, sv::DEVICE_SUPERSEDED, kSuperseded, done);
        return;
    }
    if (operation.has_create_player()) {
        CreatePlayer(asker, uid, loaded, std::move(done));
        return;
    }
    if (!loaded.document) {
        Refuse(asker, what, uid, sv::NOT_ALLOWED_IN_STATE, NoDocument(uid), done);
        return;
    }
    bool repaired = false;
    PlayerRecord record = ReadRecord(uid, *loaded.document, &repaired);
    const PlayerRecord before = record;
    bool member = false;
    if (operation.has_begin_battle()) {
        member = m_cRelay.ActiveRoomOf(uid, operation.begin_battle().room_name()) != nullptr;
    } else if (operation.has_end_battle()) {
        member = m_cRelay.ActiveRoomOf(uid, record.m_cBattle.m_strRoomName) != nullptr;
    }
    const EconomyRules::Result result =
        m_cRules.Apply(record, operation, Clock(), member, EnemyRating(loaded));
    if (!result.ok()) {
        Refuse(asker, what, uid, result.m_nCode, result.m_strRefusal, done);
        return;
    }
    DocMap fields = ChangedFields(record, before, repaired ? &*loaded.document : nullptr);
    sv::Response answer = Applied(fields, result, operation.has_end_battle());
    if (fields.empty()) {
        Answer(asker, answer, done);
        return;
    }
    Store(uid, std::move(fields), [this, asker, answer, done](const DocStatus& status) mutable {
        Answer(asker, status.ok() ? answer : DocService::Failed(status), done);
    });
}

void EconomyService::CreatePlayer(const Asker& asker, const std::string& uid, const Loaded& loaded,
                                  AccountQueue::Done done) {
    if (loaded.document) {
        Refuse(asker, "CreatePlayer", uid, sv::OPERATION_REFUSED, "User/" + uid + " exists already", done);
        return;
    }
    DocMap fields = PlayerRecord::NewPlayer(m_cTables, m_cRandom, uid, Clock().Today()).Write();
    const sv::Response answer = Applied(fields, EconomyRules::Result{}, false);
    Store(uid, std::move(fields), [this, asker, answer, done](const DocStatus& status) mutable {
        Answer(asker, status.ok() ? answer : DocService::Failed(status), done);
    });
}

void EconomyService::RunWrite(const Asker& asker, const std::string& uid, const DocMap& fields,
                              Loaded& loaded, AccountQueue::Done done) {
    if (!loaded.status.ok()) {
        Answer(asker, DocService::Failed(loaded.status), done);
        return;
    }
    std::string refusal;
    int32_t code = sv::OK;
    if (loaded.superseded) {
        code = sv::DEVICE_SUPERSEDED;
        refusal = kSuperseded;
    } else if (!loaded.document) {
        code = sv::NOT_ALLOWED_IN_STATE;
        refusal = NoDocument(uid);
    } else {
        const FieldPolicy::Verdict verdict =
            FieldPolicy::Check(fields, ReadRecord(uid, *loaded.document, nullptr));
        code = verdict.m_nCode;
        refusal = verdict.m_strReason;
    }
    if (code != sv::OK) {
        LogRefusal("Documents: refused write from " + asker.address, "Documents: refused write", uid,
                   refusal);
        Answer(asker, Reply::Refuse(static_cast<sv::ReturnCode>(code), refusal), done);
        return;
    }
    Store(uid, fields, [this, asker, done](const DocStatus& status) mutable {
        Answer(asker, status.ok() ? Reply::Ok() : DocService::Failed(status), done);
    });
}

void EconomyService::RunSettlement(const std::string& uid, const std::string& roomName, BATTLE_RESULT result,
                                   Loaded& loaded, AccountQueue::Done done) {
    const std::string battle = "the battle of room " + LogText::Client(roomName);
    if (!loaded.status.ok() || !loaded.document) {
        Log::Error("Economy: " + battle + " was not settled for User/" + uid + ": " +
                   (loaded.status.ok() ? std::string("there is no such document") : loaded.status.error));
        done();
        return;
    }
    bool repaired = false;
    PlayerRecord record = ReadRecord(uid, *loaded.document, &repaired);
    const PlayerRecord before = record;
    const EconomyRules::Result settled = m_cRules.SettleBattle(record, roomName, result, Clock());
    if (!settled.ok()) {
        LogRefusal("Economy: refused SettleBattle of User/" + uid, "Economy: refused SettleBattle", uid,
                   settled.m_strRefusal);
        done();
        return;
    }
    const std::string outcome = std::string(EnumName(settled.m_eResult)) + ", rating " +
                                std::to_string(settled.m_nRatingChange) + ", gold " +
                                std::to_string(settled.m_nGold);
    Store(uid, ChangedFields(record, before, repaired ? &*loaded.document : nullptr),
          [uid, battle, outcome, done](const DocStatus& status) {
              if (status.ok()) {
                  Log::Info("Economy: settled " + battle + " for User/" + uid + ": " + outcome);
              } else {
                  Log::Error("Economy: " + battle + " was not settled for User/" + uid + ": " + status.error);
              }
              done();
          });
}

PlayerRecord EconomyService::ReadRecord(const std::string& uid, const DocMap& document, bool* repaired) {
    std::vector<std::string> repairs;
    PlayerRecord record = PlayerRecord::Read(document, m_cTables, &repairs);
    const std::string room = record.m_cBattle.m_strRoomName;
    const bool outlived = EconomyRules::EndOutlivedBattle(record, m_nStartSeconds);
    if (outlived) {
        Log::Info("Economy: the battle of room " + LogText::Client(room) + " of User/" + uid +
                  " began before the host started; it ends without a result");
    }
    if (repaired) {
        *repaired = outlived || !repairs.empty();
    }
    if (repairs.empty()) {
        return record;
    }
    std::string line = "Economy: repaired User/" + uid + ": ";
    for (size_t i = 0; i < repairs.size(); ++i) {
        line += (i ? "; " : "") + repairs[i];
    }
    m_cLog.Write(LogLevel::Warning, "Economy: repaired User/" + uid, line, LogSummary::Clock::now());
    return record;
}

DocMap EconomyService::ChangedFields(const PlayerRecord& record, const PlayerRecord& before,
                                     const DocMap* repairedDocument) {
    // Against the stored document itself when it was repaired, so the repairs are written too.
    return repairedDocument ? record.Changes(*repairedDocument) : record.Changes(before);
}

std::optional<int32_t> EconomyService::EnemyRating(const Loaded& loaded) const {
    if (!loaded.enemy) {
        return std::nullopt;
    }
    std::vector<std::string> repairs;
    return PlayerRecord::Read(*loaded.enemy, m_cTables, &repairs).m_nRating;
}

void EconomyService::Store(const std::string& uid, DocMap fields,
                           std::function<void(const DocStatus&)> done) {
    m_cStore.Write(UserPath(uid), std::move(fields), std::move(done));
}

void EconomyService::Answer(const Asker& asker, const sv::Response& response, AccountQueue::Done& done) {
    m_cOutbox.AnswerLater(asker.connection, asker.requestId, response, asker.operation);
    done();
}

void EconomyService::Refuse(const Asker& asker, const std::string& what, const std::string& uid, int32_t code,
                            const std::string& reason, AccountQueue::Done& done) {
    LogRefusal("Economy: refused " + what + " from " + asker.address, "Economy: refused " + what, uid,
               reason);
    Answer(asker, Reply::Refuse(static_cast<sv::ReturnCode>(code), reason), done);
}

void EconomyService::LogRefusal(const std::string& key, const std::string& what, const std::string& uid,
                                const std::string& reason) {
    m_cLog.Write(LogLevel::Warning, key,
                 what + " of User/" + uid + ": " + LogText::Client(reason, kReasonLogBytes),
                 LogSummary::Clock::now());
}
