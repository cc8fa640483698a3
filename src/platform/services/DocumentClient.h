#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "platform/services/DocValue.h"
#include "platform/services/ServiceEndpoint.h"

class AuthClient;
class ServiceConnection;
namespace sparkduel::services {
class Event;
class PlayerOperation;
}  // namespace sparkduel::services

// A document as read or watched: `exists` false when there is no document at the path.
struct DocReadResult {
    bool ok = false;
    bool exists = false;
    DocMap data;
    int32_t code = 0;   // the host's return code of a failure
    std::string error;  // what went wrong, for the log
};

struct DocWriteResult {
    bool ok = false;
    int32_t code = 0;
    std::string error;
};

// The host's answer to a player operation: on success the merged write it applied, what a box or
// offer gave and a battle's outcome; else its return code and why.
struct DocOperationResult {
    bool ok = false;
    int32_t code = 0;
    std::string error;
    DocMap changed;
    struct Reward {
        int32_t type = 0;
        int32_t value = 0;
        int32_t amount = 0;
    };
    std::vector<Reward> rewards;
    int32_t result = -1;  // BATTLE_RESULT of EndBattle; -1 none
    int64_t ratingChange = 0;
    int32_t gold = 0;
};

// The client of the host's documents: read, write with merge and watch the documents of the
// account its AuthClient signed in as, and the host's current time. Paths are
// "Collection/Document". Its connection signs in with the AuthClient's session and follows it to
// another account. Results and watch callbacks are delivered on the main thread, from Service().
class DocumentClient {
public:
    using WatchId = uint32_t;
    using Clock = std::chrono::system_clock;

    explicit DocumentClient(AuthClient& auth);
    DocumentClient(AuthClient& auth, ServiceEndpoint endpoint);
    ~DocumentClient();
    DocumentClient(const DocumentClient&) = delete;
    DocumentClient& operator=(const DocumentClient&) = delete;

    // The game's client: AuthClient::Instance()'s account on the default endpoint, serviced every
    // frame.
    static DocumentClient& Instance();

    // Before sign-in only the version gate "1.Login/Data" may be read.
    Task<DocReadResult> Read(const std::string& path);
    // Each field named in `fields`, at any depth of maps, is replaced; the others keep their
    // values. Succeeds once the host has the write on disk. `deviceId` names this device to the
    // host, which refuses a write of the player's document from a device signed out by another.
    Task<DocWriteResult> Write(const std::string& path, const DocMap& fields,
                               const std::string& deviceId = {});
    // One operation of the player on its own document, checked and applied by the host.
    Task<DocOperationResult> Operate(const sparkduel::services::PlayerOperation& operation);
    // `changed` gets the document as it is now, then as it is after every change, until Unwatch.
    // A refusal is delivered once and ends the watch. A watch lost with the connection is asked
    // again when the connection is made again.
    WatchId Watch(const std::string& path, std::function<void(const DocReadResult&)> changed);
    void Unwatch(WatchId id);

    // Asks the host for its time; true once the answer has set the clock.
    Task<bool> SyncTime();
    // The host's time: its last answer plus the time passed here since (a monotonic count, so a
    // change of this device's clock does not move it); this device's clock until the first answer.
    Clock::time_point Now() const;
    bool hasHostTime() const { return m_hostTimeAt.has_value(); }
    // Seconds east of UTC of the zone of the host's day; this device's zone until the host said.
    std::optional<int32_t> dayZoneOffsetSeconds() const { return m_nDayZoneOffset; }

    void Service();

private:
    struct WatchEntry {
        std::string path;
        std::function<void(const DocReadResult&)> changed;
    };
    struct HostTime {
        Clock::time_point host;
        std::chrono::steady_clock::time_point here;
    };

    // Makes sure the connection is up (or coming) and signed in as the AuthClient's account.
    void EnsureSession();
    void SendWatch(WatchId id);
    void OnEvent(const sparkduel::services::Event& event);

    AuthClient& m_cAuth;
    std::unique_ptr<ServiceConnection> m_pConnection;
    std::string m_strSessionAccount;  // the account the connection signed in as
    std::map<WatchId, WatchEntry> m_dicWatches;
    WatchId m_nNextWatch = 1;
    std::optional<HostTime> m_hostTimeAt;
    std::optional<int32_t> m_nDayZoneOffset;
    std::chrono::steady_clock::time_point m_lastSync{};
    std::chrono::steady_clock::time_point m_lastSessionStart{};
};
