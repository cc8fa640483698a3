#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Task.h"
#include "platform/services/ServiceEndpoint.h"

class ServiceConnection;

// The platform games service of this machine: the local player is a profile kept in the profile
// folder (an id, a secret only its owner can read, a display name), made on first use. The host
// authenticates the player and issues an id token that the sign-in service accepts; tokens expire,
// and a new one is fetched when asked for after that (empty meanwhile). Tokens are never logged.
class GamesService {
public:
    GamesService(ServiceEndpoint endpoint, std::filesystem::path playerFile);
    ~GamesService();
    GamesService(const GamesService&) = delete;
    GamesService& operator=(const GamesService&) = delete;

    // The game's service: the default endpoint and "games-player.json" in the profile, serviced
    // every frame.
    static GamesService& Instance();

    // True when the host accepted the local player.
    Task<bool> Authenticate();
    bool IsAuthenticated() const { return m_bAuthenticated; }
    // The player's id token; empty while none is at hand (not yet arrived, or being renewed).
    std::string GetIdToken();
    void SignOut();

    const std::string& playerId() const { return m_strPlayerId; }
    const std::string& displayName() const { return m_strDisplayName; }

    void Service();

private:
    bool LoadOrCreatePlayer();
    void RequestToken(TaskSource<bool> source);

    std::unique_ptr<ServiceConnection> m_pConnection;
    std::filesystem::path m_strPlayerFile;
    std::string m_strPlayerId;
    std::string m_strSecret;
    std::string m_strDisplayName;
    bool m_bAuthenticated = false;
    bool m_bRenewing = false;
    std::string m_strIdToken;
    int64_t m_nTokenExpiresAtMillis = 0;
};
