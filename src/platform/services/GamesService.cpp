/*
 * Proves a locally stored player identity to the host and hands out the id token received in
 * return. Authenticate loads or makes the profile, then RequestToken sends it, and the answer sets
 * the token, its expiry and the authenticated flag. GetIdToken reads that state and starts a
 * renewal by itself, so callers ask it again later instead of waiting on it.
 */
#include "platform/services/GamesService.h"

#include <sodium.h>

#include <chrono>
#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Profile.h"
#include "platform/services/ServiceConnection.h"

namespace sv = sparkduel::services;

namespace {

constexpr size_t kSecretBytes = 32;
constexpr size_t kMaxNameBytes = 32;
// A token this close to its end is renewed rather than handed out.
constexpr int64_t kRenewMarginMillis = 30 * 1000;

// Wall clock time and not a steady count, because it is compared with the expiry the host sends.
int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex also writes a terminating zero, hence the extra byte that is popped below.
    // For 12 bytes the buffer is 25 long and 24 digits remain.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}

// The desktop user's name stands for the player's name on this machine.
std::string DefaultDisplayName() {
    const char* user = std::getenv("USER");
    std::string name = user && *user ? user : "Player";
    return name.substr(0, kMaxNameBytes);
}

}  // namespace

GamesService::GamesService(ServiceEndpoint endpoint, std::filesystem::path playerFile)
    : m_pConnection(std::make_unique<ServiceConnection>("Games", std::move(endpoint))),
      m_strPlayerFile(std::move(playerFile)) {}

GamesService::~GamesService() = default;

GamesService& GamesService::Instance() {
    static GamesService* service = [] {
        auto* made = new GamesService(ServiceEndpoint::Default(), Profile::PathOf("games-player.json"));
        Engine::Instance().AddStage(Engine::Stage::Events, [made] { made->Service(); });
        return made;
    }();
    return *service;
}

void GamesService::Service() {
    m_pConnection->Service();
}

// A loaded id means the profile is complete, so the file is read or made once at most. After a
// failure the id stays empty and the next call tries again.
bool GamesService::LoadOrCreatePlayer() {
    if (!m_strPlayerId.empty()) {
        return true;
    }
    if (auto text = AtomicFile::Read(m_strPlayerFile)) {
        // Parsing without exceptions gives a discarded value for broken text, which fails the
        // is_object test; that test comes first because value() throws on anything but an object.
        auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_object() && json.value("playerId", "").size() > 0 &&
            json.value("secret", "").size() > 0) {
            m_strPlayerId = json.value("playerId", "");
            m_strSecret = json.value("secret", "");
            m_strDisplayName = json.value("displayName", DefaultDisplayName()).substr(0, kMaxNameBytes);
            return true;
        }
        Log::Error("Games: " + m_strPlayerFile.string() + " is not a player profile; it is left as it is");
        return false;
    }
    nlohmann::json json = {{"playerId", "g" + RandomHex(12)},
                           {"secret", RandomHex(kSecretBytes)},
                           {"displayName", DefaultDisplayName()}};
    std::string error;
    if (!AtomicFile::Write(m_strPlayerFile, json.dump(2) + "\n", &error)) {
        Log::Error("Games: cannot keep the player profile: " + error);
        return false;
    }
    // Taken over only after the file is written, so the host never sees an identity that would be
    // lost at the next start.
    m_strPlayerId = json["playerId"];
    m_strSecret = json["secret"];
    m_strDisplayName = json["displayName"];
    Log::Info("Games: made the player profile " + m_strPlayerId + " (" + m_strDisplayName + ")");
    return true;
}

Task<bool> GamesService::Authenticate() {
    TaskSource<bool> source;
    if (!LoadOrCreatePlayer()) {
        source.SetResult(false);
        return source.GetTask();
    }
    RequestToken(source);
    return source.GetTask();
}

// Needs the profile to be loaded. It serves both the first sign-in and renewals.
void GamesService::RequestToken(TaskSource<bool> source) {
    sv::Envelope request;
    sv::GamesAuthenticate* body = request.mutable_games_authenticate();
    body->set_player_id(m_strPlayerId);
    body->set_player_secret(m_strSecret);
    body->set_display_name(m_strDisplayName);
    m_bRenewing = true;
    m_pConnection->Request(std::move(request), [this, source](const sv::Response& response) {
        m_bRenewing = false;
        const bool ok = response.return_code() == sv::OK && response.has_games_token();
        // A failed renewal also clears the flag, so GetIdToken then stays empty and sends nothing
        // until Authenticate succeeds.
        m_bAuthenticated = ok;
        if (ok) {
            m_strIdToken = response.games_token().id_token();
            m_nTokenExpiresAtMillis = response.games_token().expires_at_millis();
        } else {
            Log::Warning("Games: the services host did not authenticate player " + m_strPlayerId + " (" +
                         std::to_string(response.return_code()) + "): " + response.debug_message());
        }
        source.SetResult(ok);
    });
}

std::string GamesService::GetIdToken() {
    if (!m_bAuthenticated) {
        return {};
    }
    // With an expiry of 1000000, the token is still handed out at 969999, and from 970000 on it is
    // renewed.
    if (NowMillis() + kRenewMarginMillis < m_nTokenExpiresAtMillis) {
        return m_strIdToken;
    }
    m_strIdToken.clear();
    // Without this check a caller that asks every frame would send one request per frame until the
    // answer came.
    if (!m_bRenewing) {
        RequestToken(TaskSource<bool>());
    }
    return {};
}

// The player profile stays loaded, so a later Authenticate goes straight to the token request.
void GamesService::SignOut() {
    m_bAuthenticated = false;
    m_strIdToken.clear();
    m_nTokenExpiresAtMillis = 0;
}
