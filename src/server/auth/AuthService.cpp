/*
 * Signs connections in and out of accounts and keeps the sessions behind them. Handle sends an
 * envelope to one operation; guest and games sign-ins find or make an account, then go through
 * StartSession, which stores a new session, and SignedIn, which marks the connection and issues a
 * token. Authenticate skips StartSession and takes up a stored session again. GamesAuthenticate
 * stands apart: it gives out the id token that SignInGames and LinkGames take later, and leaves
 * the connection as it was. Nothing here calls Commit, so with the PostgreSQL store an answer
 * holds good only once the open transaction is committed.
 */
#include "server/auth/AuthService.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"
#include "server/Limits.h"
#include "server/Reply.h"

namespace sv = sparkduel::services;

namespace {

// Sizes are counted before the hex encoding: 32 random bytes reach the client as 64 digits, and 16
// become a session id of 32.
constexpr size_t kCredentialBytes = 32;
constexpr size_t kSessionIdBytes = 16;
// A games player's secret is a credential too: short ones are guessed.
constexpr size_t kPlayerSecretMinBytes = 32;
constexpr const char* kGuestName = "Guest";

// Unkeyed and unsalted on purpose of lookup: the same secret must give the same hash each time,
// because FindByGuestCredential searches by the hash itself. That suits long random secrets, not
// short passwords.
AccountStore::Hash HashOf(const std::string& secret) {
    AccountStore::Hash hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const uint8_t*>(secret.data()),
                       secret.size(), nullptr, 0);
    return hash;
}

// `count` random bytes in hex: guest credentials and session ids, which no one may guess.
std::string RandomHex(size_t count) {
    std::vector<uint8_t> bytes(count);
    randombytes_buf(bytes.data(), bytes.size());
    // The extra character is for the terminating NUL that sodium_bin2hex writes: 16 bytes need a
    // buffer of 33, and pop_back then leaves the 32 digits.
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    hex.pop_back();
    // The raw bytes are the secret in another form, so they are wiped before the vector gives its
    // memory back.
    sodium_memzero(bytes.data(), bytes.size());
    return hex;
}

// Why the display name cannot be kept, or nothing. Names are shown to other players and written
// into logs: control characters would break or hide the line they are in.
std::optional<sv::Response> NameRefusal(const std::string& name) {
    // The bound counts bytes, not characters, so a UTF-8 name with accents or emoji reaches it
    // sooner than its visible length suggests.
    if (name.empty() || name.size() > Limits::kDisplayNameBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the display name is empty or over its bound of " +
                                                      std::to_string(Limits::kDisplayNameBytes) + " bytes");
    }
    if (const size_t at = LogText::FindControl(name); at != std::string::npos) {
        return Reply::Refuse(sv::INVALID_OPERATION, "the display name holds a control character at byte " +
                                                        std::to_string(at) + "; names are printable text");
    }
    return std::nullopt;
}

// The answer when a store call fails. The client learns no detail; the PostgreSQL store has by
// then logged the cause itself.
sv::Response Internal() {
    return Reply::Refuse(sv::INTERNAL_ERROR, "the account store failed; see the host's log");
}

}  // namespace

// The store and the issuer are held by reference, so both must outlive the service. Settings are
// copied.
AuthService::AuthService(AccountStore& store, const TokenIssuer& tokens, Settings settings)
    : m_cStore(store), m_cTokens(tokens), m_cSettings(settings) {}

// This list and the cases of Handle must stay the same: an operation added to one alone is either
// not recognised here or refused there.
bool AuthService::Serves(const sv::Envelope& envelope) {
    switch (envelope.body_case()) {
        case sv::Envelope::kGamesAuthenticate:
        case sv::Envelope::kSignInGuest:
        case sv::Envelope::kSignInGames:
        case sv::Envelope::kLinkGames:
        case sv::Envelope::kSignOut:
        case sv::Envelope::kSetDisplayName:
        case sv::Envelope::kAuthenticate:
            return true;
        default:
            return false;
    }
}

// The operations of Serves without sign-out and the display name. GamesAuthenticate counts as
// well, although it does not sign the connection in: it takes a secret that could be tried over
// and over.
bool AuthService::SignsIn(const sv::Envelope& envelope) {
    switch (envelope.body_case()) {
        case sv::Envelope::kGamesAuthenticate:
        case sv::Envelope::kSignInGuest:
        case sv::Envelope::kSignInGames:
        case sv::Envelope::kLinkGames:
        case sv::Envelope::kAuthenticate:
            return true;
        default:
            return false;
    }
}

// The caller passes the time in, so one request sees a single `now`: the expiry of its token and
// the end of its session are reckoned from the same instant.
sv::Response AuthService::Handle(ClientSession& session, const sv::Envelope& envelope, int64_t now) {
    switch (envelope.body_case()) {
        case sv::Envelope::kGamesAuthenticate:
            return GamesAuthenticate(session, envelope.games_authenticate(), now);
        case sv::Envelope::kSignInGuest:
            return SignInGuest(session, envelope.sign_in_guest(), now);
        case sv::Envelope::kSignInGames:
            return SignInGames(session, envelope.sign_in_games().id_token(), now);
        case sv::Envelope::kLinkGames:
            return LinkGames(session, envelope.link_games().id_token(), now);
        case sv::Envelope::kSignOut:
            return SignOut(session);
        case sv::Envelope::kSetDisplayName:
            return SetDisplayName(session, envelope.set_display_name().display_name());
        case sv::Envelope::kAuthenticate:
            return Authenticate(session, envelope.authenticate(), now);
        default:
            return Reply::Refuse(sv::INVALID_OPERATION, "not an operation of the sign-in service");
    }
}

// The first request with an unknown player id registers it under the secret it brings; later ones
// must bring the same secret. The size checks come before the hashing and the store, so an
// oversized field costs neither.
sv::Response AuthService::GamesAuthenticate(ClientSession& session, const sv::GamesAuthenticate& request,
                                            int64_t now) {
    if (request.player_id().empty() || request.player_id().size() > Limits::kNameBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the player id is empty or over its bound of " +
                                                      std::to_string(Limits::kNameBytes) + " bytes");
    }
    const size_t secretBytes = request.player_secret().size();
    // The two ends of the range get different codes: a secret of 31 bytes is INVALID_OPERATION,
    // one of 32 passes, and one above kTokenBytes is FIELD_TOO_LARGE.
    if (secretBytes < kPlayerSecretMinBytes || secretBytes > Limits::kTokenBytes) {
        return Reply::Refuse(
            secretBytes < kPlayerSecretMinBytes ? sv::INVALID_OPERATION : sv::FIELD_TOO_LARGE,
            "the player secret must be " + std::to_string(kPlayerSecretMinBytes) + " to " +
                std::to_string(Limits::kTokenBytes) + " bytes, not " + std::to_string(secretBytes));
    }
    if (auto refusal = NameRefusal(request.display_name())) {
        return *refusal;
    }
    const AccountStore::Hash secretHash = HashOf(request.player_secret());
    auto player = m_cStore.FindGamesPlayer(request.player_id());
    if (player) {
        // sodium_memcmp takes the same time wherever the hashes differ; an ordinary comparison
        // would show by its duration how many leading bytes were right.
        if (sodium_memcmp(player->secretHash.data(), secretHash.data(), secretHash.size()) != 0) {
            return Reply::Refuse(sv::INVALID_AUTHENTICATION, "the games player's secret does not match");
        }
    } else {
        player = AccountStore::GamesPlayer{request.player_id(), secretHash, request.display_name(), ""};
        Log::Info("Games: " + session.Name() + " registered games player " +
                  LogText::Client(request.player_id()));
    }
    // The name follows the latest request, for known players too. The rest of the record is
    // written back as it was read, so a link to an account is kept.
    player->displayName = request.display_name();
    if (!m_cStore.PutGamesPlayer(*player)) {
        return Internal();
    }
    sv::Response response;
    auto* token = response.mutable_games_token();
    token->set_player_id(player->playerId);
    token->set_display_name(player->displayName);
    token->set_expires_at_millis(now + kGamesTokenLifetimeMillis);
    // The expiry is read back from the answer, so the time the client is told and the time sealed
    // into the token cannot drift apart.
    token->set_id_token(
        m_cTokens.Issue(TokenIssuer::Kind::GamesId, player->playerId, token->expires_at_millis()));
    Log::Info("Games: " + session.Name() + " authenticated games player " +
              LogText::Client(player->playerId));
    return response;
}

// An empty credential asks for a new guest account, and a filled one returns to the account it was
// made for. An unknown credential is refused rather than given a new account, so the client
// notices that its old one was not found.
sv::Response AuthService::SignInGuest(ClientSession& session, const sv::SignInGuest& request, int64_t now) {
    const std::string& credential = request.refresh_credential();
    if (credential.size() > Limits::kTokenBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the guest credential is over its bound");
    }
    if (!credential.empty()) {
        auto account = m_cStore.FindByGuestCredential(HashOf(credential));
        if (!account) {
            return Reply::Refuse(sv::INVALID_AUTHENTICATION, "the guest credential is not known here");
        }
        return StartSession(session, *account, now, "guest");
    }
    const std::string fresh = RandomHex(kCredentialBytes);
    // The store gets only the hash. The plain credential leaves in this one answer and cannot be
    // recovered from the store afterwards.
    const AccountStore::Hash hash = HashOf(fresh);
    auto account = m_cStore.Create(kGuestName, true, &hash);
    if (!account) {
        return Internal();
    }
    sv::Response response = StartSession(session, *account, now, "new guest");
    response.mutable_account()->set_refresh_credential(fresh);
    return response;
}

std::optional<AccountStore::GamesPlayer> AuthService::PlayerOfToken(const std::string& idToken, int64_t now,
                                                                    sv::Response* refusal) {
    if (idToken.empty() || idToken.size() > Limits::kTokenBytes) {
        *refusal = Reply::Refuse(sv::INVALID_AUTHENTICATION, "the id token is empty or over its bound");
        return std::nullopt;
    }
    // Check reports Expired only for a token whose MAC and kind were right, so a made-up token
    // with a past date is still answered as not issued by this host.
    const TokenIssuer::Checked checked = m_cTokens.Check(idToken, TokenIssuer::Kind::GamesId, now);
    if (checked.status == TokenIssuer::Status::Expired) {
        *refusal = Reply::Refuse(sv::AUTHENTICATION_TICKET_EXPIRED, "the id token has expired");
        return std::nullopt;
    }
    // The store is asked only for a valid token. A valid token whose player is not found ends in
    // the same refusal as an invalid one.
    auto player = checked.status == TokenIssuer::Status::Valid ? m_cStore.FindGamesPlayer(checked.subject)
                                                               : std::nullopt;
    if (!player) {
        *refusal = Reply::Refuse(sv::INVALID_AUTHENTICATION, "the id token was not issued by this host");
        return std::nullopt;
    }
    return player;
}

sv::Response AuthService::SignInGames(ClientSession& session, const std::string& idToken, int64_t now) {
    sv::Response refusal;
    auto player = PlayerOfToken(idToken, now, &refusal);
    if (!player) {
        return refusal;
    }
    std::optional<AccountStore::Account> account;
    if (!player->accountId.empty()) {
        account = m_cStore.Find(player->accountId);
    }
    // A player's first sign-in makes the account, under the player's name and not as a guest,
    // hence without a credential. Its id must then be saved in the player's record: without that,
    // the next sign-in would make another account.
    if (!account) {
        account = m_cStore.Create(player->displayName, false, nullptr);
        if (!account) {
            return Internal();
        }
        player->accountId = account->id;
        if (!m_cStore.PutGamesPlayer(*player)) {
            return Internal();
        }
    }
    return StartSession(session, *account, now, "games player " + LogText::Client(player->playerId));
}

// Turns the signed-in account into the games player's account. The account id stays, so what is
// kept under it stays with the user; the guest flag goes and the name becomes the player's.
sv::Response AuthService::LinkGames(ClientSession& session, const std::string& idToken, int64_t now) {
    if (!session.signedIn()) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "linking needs a signed-in account");
    }
    sv::Response refusal;
    auto player = PlayerOfToken(idToken, now, &refusal);
    if (!player) {
        return refusal;
    }
    // A player already linked to this same account passes, so a client may repeat the request;
    // only a link to a different account is refused.
    if (!player->accountId.empty() && player->accountId != session.accountId) {
        return Reply::Refuse(sv::GAMES_PLAYER_ALREADY_LINKED,
                             "games player " + player->playerId + " already has another account");
    }
    auto account = m_cStore.Find(session.accountId);
    if (!account) {
        return Internal();
    }
    player->accountId = account->id;
    account->guest = false;
    account->displayName = player->displayName;
    // The player's record goes first because its write can be turned down when another host has
    // linked the player meanwhile. The || then stops before the account's guest flag and name are
    // touched.
    if (!m_cStore.PutGamesPlayer(*player) || !m_cStore.SetGuest(account->id, false) ||
        !m_cStore.SetDisplayName(account->id, account->displayName)) {
        return Internal();
    }
    // Linking also replaces the session: StartSession ends the one the connection had, so the
    // client must keep the token of this answer and drop its earlier one.
    return StartSession(session, *account, now, "linked games player " + LogText::Client(player->playerId));
}

sv::Response AuthService::SignOut(ClientSession& session) {
    // Signing out twice is not an error: a connection without an account already is in the state
    // asked for.
    if (!session.signedIn()) {
        return Reply::Ok();
    }
    // The connection is signed out even when the store fails; the session's tokens are then
    // still good, which the refusal and the store's log line say.
    const bool revoked = m_cStore.EndSession(session.sessionId);
    Log::Info("Auth: " + session.Name() + " signed out of " + session.accountId +
              (revoked ? "; its session is revoked" : "; its session could not be revoked"));
    session.SignOut();
    return revoked ? Reply::Ok() : Internal();
}

// Changes the account's name only. The games player's record has a name of its own, which
// GamesAuthenticate updates and which is copied to the account when the account is made or linked.
sv::Response AuthService::SetDisplayName(ClientSession& session, const std::string& displayName) {
    if (!session.signedIn()) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "a display name needs a signed-in account");
    }
    if (auto refusal = NameRefusal(displayName)) {
        return *refusal;
    }
    if (!m_cStore.SetDisplayName(session.accountId, displayName)) {
        return Internal();
    }
    return Reply::Ok();
}

// Signs a connection in by a session token, or renews the token on the connection that already has
// the session. The token alone is not enough: its subject is a session id, and that session must
// still be in the store, which is how signing out ends tokens that have not expired yet.
sv::Response AuthService::Authenticate(ClientSession& session, const sv::Authenticate& request, int64_t now) {
    if (request.session_token().size() > Limits::kTokenBytes ||
        request.user_id().size() > Limits::kNameBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the session token or user id is over its bound");
    }
    const TokenIssuer::Checked checked =
        m_cTokens.Check(request.session_token(), TokenIssuer::Kind::Session, now);
    if (checked.status == TokenIssuer::Status::Invalid) {
        return Reply::Refuse(sv::INVALID_AUTHENTICATION, "the session token was not issued by this host");
    }
    // Looked up before the expiry is judged, so that an expired token can be answered with the
    // right reason: the session itself is over, or only this token is.
    const std::optional<AccountStore::Session> stored = m_cStore.FindSession(checked.subject);
    if (checked.status == TokenIssuer::Status::Expired) {
        // No token outlives its session, so a session at its end has only expired tokens.
        return Reply::Refuse(sv::AUTHENTICATION_TICKET_EXPIRED,
                             stored && now >= stored->endsMillis
                                 ? "the session reached its lifetime; sign in again"
                                 : "the session token has expired; sign in again");
    }
    if (!stored) {
        return Reply::Refuse(sv::INVALID_AUTHENTICATION, "the session was signed out or revoked");
    }
    // The user id is only a cross-check: left empty it is skipped, and filled it must match. The
    // account is taken from the stored session in either case.
    if (!request.user_id().empty() && request.user_id() != stored->accountId) {
        return Reply::Refuse(sv::INVALID_AUTHENTICATION, "user id " + LogText::Client(request.user_id()) +
                                                             " is not the account of the session token");
    }
    auto account = m_cStore.Find(stored->accountId);
    if (!account) {
        return Reply::Refuse(sv::INVALID_AUTHENTICATION, "the session's account no longer exists");
    }
    // No session is added or ended here, so a renewal does not move the session's end. The ids are
    // compared before SignedIn overwrites the connection's, or each sign-in would look like a
    // renewal.
    return SignedIn(session, *account, *stored, now,
                    session.sessionId == stored->id ? "session renewed" : "session");
}

sv::Response AuthService::StartSession(ClientSession& session, const AccountStore::Account& account,
                                       int64_t now, const std::string& how) {
    // The client keeps only the new session's token: the one it had on this connection ends.
    if (!session.sessionId.empty() && !m_cStore.EndSession(session.sessionId)) {
        return Internal();
    }
    // The end is fixed here, once: with the default settings a session begun on day 0 ends on day
    // 30, whatever renewals follow.
    const AccountStore::Session stored{RandomHex(kSessionIdBytes), account.id, now,
                                       now + m_cSettings.sessionLifetimeMillis};
    // Ended sessions are kept a token's life longer, so a late renewal still hears why it is refused.
    if (!m_cStore.PruneSessions(now - kTokenLifetimeMillis) || !m_cStore.AddSession(stored)) {
        return Internal();
    }
    return SignedIn(session, account, stored, now, how);
}

sv::Response AuthService::SignedIn(ClientSession& session, const AccountStore::Account& account,
                                   const AccountStore::Session& stored, int64_t now, const std::string& how) {
    // The connection is marked only here, after the checks and store writes of the callers have
    // succeeded, so a refused request does not reach these lines.
    session.accountId = account.id;
    session.sessionId = stored.id;
    sv::Response response;
    auto* out = response.mutable_account();
    out->set_account_id(account.id);
    out->set_display_name(account.displayName);
    out->set_is_guest(account.guest);
    // The earlier of the two ends wins. For a 30-day session renewed on day 29 at noon, a full
    // token would last to day 30 at noon; the session ends at its midnight, so the token gets 12
    // hours instead of 24.
    out->set_session_expires_at_millis(std::min(now + kTokenLifetimeMillis, stored.endsMillis));
    // The token names the session, not the account, so that Authenticate can find the stored row
    // and see whether it was revoked.
    out->set_session_token(
        m_cTokens.Issue(TokenIssuer::Kind::Session, stored.id, out->session_expires_at_millis()));
    Log::Info("Auth: " + session.Name() + " signed in as " + account.id + " (" + how + ")");
    return response;
}
