/*
 * Answers the sign-in operations of a client session: guest and games sign-in, linking, resuming
 * by session token, renaming and sign-out. Handle routes each envelope to one method, and the
 * paths that sign a session in end in SignedIn, which binds the account to the session and issues
 * a session token. Games players take two steps: GamesAuthenticate checks the player's secret and
 * returns an id token, which SignInGames or LinkGames then exchanges through PlayerOfToken.
 * Changes are only gathered in the account store, so the caller must commit them before it sends
 * the answer.
 */
#include "server/auth/AuthService.h"

#include <sodium.h>

#include "platform/engine/Log.h"
#include "server/Limits.h"
#include "server/Reply.h"

namespace sv = sparkduel::services;

namespace {

// Serves two purposes: the number of random bytes in a new guest credential, and the shortest
// games player secret accepted. Changing it moves both.
constexpr size_t kCredentialBytes = 32;
constexpr const char* kGuestName = "Guest";

// Unkeyed and unsalted, so the same secret gives the same hash each time. The guest lookup depends
// on this, since it searches by the hash itself. Another algorithm or output length would leave
// stored credentials and player secrets unmatched.
AccountStore::Hash HashOf(const std::string& secret) {
    AccountStore::Hash hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const uint8_t*>(secret.data()),
                       secret.size(), nullptr, 0);
    return hash;
}

std::string NewCredential() {
    std::array<uint8_t, kCredentialBytes> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // Room for two hex digits a byte plus the terminator sodium_bin2hex writes: 32 bytes need 65
    // characters. The terminator is then dropped, leaving 64; left in, it would count as part of
    // the credential and change its hash.
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    hex.pop_back();
    // Unlike a plain memset, sodium_memzero is not optimized away when the buffer is about to go
    // out of scope.
    sodium_memzero(bytes.data(), bytes.size());
    return hex;
}

bool ValidName(const std::string& name) {
    // The bound counts bytes, so a character outside ASCII uses up several in UTF-8. The explicit
    // length 3 is needed because the set begins with a zero byte: without it the string would be
    // empty and nothing would be rejected.
    return !name.empty() && name.size() <= Limits::kDisplayNameBytes &&
           name.find_first_of(std::string("\0\n\r", 3)) == std::string::npos;
}

sv::Response Internal() {
    return Reply::Refuse(sv::INTERNAL_ERROR, "the account store failed; see the host's log");
}

}  // namespace

AuthService::AuthService(AccountStore& store, const TokenIssuer& tokens)
    : m_cStore(store), m_cTokens(tokens) {}

// Must agree with the cases in Handle: an operation accepted here but absent there is refused as
// invalid.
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

// The served operations that present or hand out a credential or token. Sign-out and renaming are
// left out, as they act only on the account the session already has. A new way to sign in belongs
// in this list as well as in Serves and Handle.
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

// The first call with an unknown player id registers it with the secret given, and later calls
// must present that same secret. The session is not signed in by this: its account stays as it
// was.
sv::Response AuthService::GamesAuthenticate(ClientSession& session, const sv::GamesAuthenticate& request,
                                            int64_t now) {
    if (request.player_id().empty() || request.player_id().size() > Limits::kNameBytes ||
        request.player_secret().size() < kCredentialBytes ||
        request.player_secret().size() > Limits::kTokenBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the player id or secret is empty or over its bound");
    }
    if (!ValidName(request.display_name())) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the display name is empty or over its bound");
    }
    const AccountStore::Hash secretHash = HashOf(request.player_secret());
    auto player = m_cStore.FindGamesPlayer(request.player_id());
    if (player) {
        // Compares in constant time, so the time taken does not show how many leading bytes
        // matched.
        if (sodium_memcmp(player->secretHash.data(), secretHash.data(), secretHash.size()) != 0) {
            return Reply::Refuse(sv::INVALID_AUTHENTICATION, "the games player's secret does not match");
        }
    } else {
        player = AccountStore::GamesPlayer{request.player_id(), secretHash, request.display_name(), ""};
        Log::Info("Games: " + session.Name() + " registered games player " + request.player_id());
    }
    // A returning player's name follows the latest request. The rest of the row, above all the
    // account link, is carried over from the lookup, because PutGamesPlayer replaces the row
    // entirely.
    player->displayName = request.display_name();
    if (!m_cStore.PutGamesPlayer(*player)) {
        return Internal();
    }
    sv::Response response;
    auto* token = response.mutable_games_token();
    token->set_player_id(player->playerId);
    token->set_display_name(player->displayName);
    token->set_expires_at_millis(now + kGamesTokenLifetimeMillis);
    // The expiry is read back from the reply, so the time the client sees and the time in the
    // token are the same.
    token->set_id_token(
        m_cTokens.Issue(TokenIssuer::Kind::GamesId, player->playerId, token->expires_at_millis()));
    Log::Info("Games: " + session.Name() + " authenticated games player " + player->playerId);
    return response;
}

// An empty credential asks for a new guest account; any other must already be known. An unknown
// one is refused rather than turned into a new account, so a client with a damaged credential is
// told so.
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
        return SignedIn(session, *account, now, "guest");
    }
    // The store receives only the hash, and the plain text stays in this local until it goes into
    // the reply.
    const std::string fresh = NewCredential();
    const AccountStore::Hash hash = HashOf(fresh);
    auto account = m_cStore.Create(kGuestName, true, &hash);
    if (!account) {
        return Internal();
    }
    sv::Response response = SignedIn(session, *account, now, "new guest");
    // Sent in this reply alone: the host cannot recover the credential from its hash, so the
    // client must keep it to return to this account. Signing in again with it does not issue
    // another.
    response.mutable_account()->set_refresh_credential(fresh);
    return response;
}

// Returns the player an id token names, or nothing with refusal filled in. The refusal is left
// untouched on success, so callers may read it only when the result is empty.
std::optional<AccountStore::GamesPlayer> AuthService::PlayerOfToken(const std::string& idToken, int64_t now,
                                                                    sv::Response* refusal) {
    if (idToken.empty() || idToken.size() > Limits::kTokenBytes) {
        *refusal = Reply::Refuse(sv::INVALID_AUTHENTICATION, "the id token is empty or over its bound");
        return std::nullopt;
    }
    const TokenIssuer::Checked checked = m_cTokens.Check(idToken, TokenIssuer::Kind::GamesId, now);
    // Expiry has its own error code, which lets a client tell a token that needs renewing from one
    // that is not accepted at all.
    if (checked.status == TokenIssuer::Status::Expired) {
        *refusal = Reply::Refuse(sv::AUTHENTICATION_TICKET_EXPIRED, "the id token has expired");
        return std::nullopt;
    }
    // The store is asked only for a valid token. A valid one whose player is not found ends in the
    // same refusal as an invalid one.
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
    // Reached with no account when the player has no link or the linked id is not found. The new
    // account takes the player's name and is not a guest. Its id is written back to the player, so
    // the next sign-in finds this account instead of creating another.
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
    return SignedIn(session, *account, now, "games player " + player->playerId);
}

// Turns the session's current account into a full one reached through the games player. The
// account id stays the same, and the guest credential row is not removed, so that credential still
// leads to this account.
sv::Response AuthService::LinkGames(ClientSession& session, const std::string& idToken, int64_t now) {
    if (!session.signedIn()) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "linking needs a signed-in account");
    }
    sv::Response refusal;
    auto player = PlayerOfToken(idToken, now, &refusal);
    if (!player) {
        return refusal;
    }
    // A player linked to this same account passes, so repeating a link succeeds. Only a link to a
    // different account is refused; it is never moved.
    if (!player->accountId.empty() && player->accountId != session.accountId) {
        return Reply::Refuse(sv::GAMES_PLAYER_ALREADY_LINKED,
                             "games player " + player->playerId + " already has another account");
    }
    auto account = m_cStore.Find(session.accountId);
    if (!account) {
        return Internal();
    }
    player->accountId = account->id;
    // The local copy is changed along with the rows below because SignedIn builds its reply from
    // it, without reading the account again.
    account->guest = false;
    account->displayName = player->displayName;
    // The three writes join one transaction, so they reach the disk together at the commit. The
    // chain stops at the first that fails.
    if (!m_cStore.PutGamesPlayer(*player) || !m_cStore.SetGuest(account->id, false) ||
        !m_cStore.SetDisplayName(account->id, account->displayName)) {
        return Internal();
    }
    return SignedIn(session, *account, now, "linked games player " + player->playerId);
}

// Affects only this session, writes nothing to the store, and succeeds even when nobody was signed
// in.
sv::Response AuthService::SignOut(ClientSession& session) {
    if (session.signedIn()) {
        Log::Info("Auth: " + session.Name() + " signed out of " + session.accountId);
    }
    session.accountId.clear();
    return Reply::Ok();
}

// Changes the account's name only. The games player's row has a name of its own, which a later
// LinkGames copies over this one.
sv::Response AuthService::SetDisplayName(ClientSession& session, const std::string& displayName) {
    if (!session.signedIn()) {
        return Reply::Refuse(sv::NOT_ALLOWED_IN_STATE, "a display name needs a signed-in account");
    }
    if (!ValidName(displayName)) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the display name is empty or over its bound");
    }
    if (!m_cStore.SetDisplayName(session.accountId, displayName)) {
        return Internal();
    }
    return Reply::Ok();
}

sv::Response AuthService::Authenticate(ClientSession& session, const sv::Authenticate& request, int64_t now) {
    if (request.session_token().size() > Limits::kTokenBytes ||
        request.user_id().size() > Limits::kNameBytes) {
        return Reply::Refuse(sv::FIELD_TOO_LARGE, "the session token or user id is over its bound");
    }
    const TokenIssuer::Checked checked =
        m_cTokens.Check(request.session_token(), TokenIssuer::Kind::Session, now);
    if (checked.status == TokenIssuer::Status::Expired) {
        return Reply::Refuse(sv::AUTHENTICATION_TICKET_EXPIRED,
                             "the session token has expired; sign in again");
    }
    if (checked.status != TokenIssuer::Status::Valid) {
        return Reply::Refuse(sv::INVALID_AUTHENTICATION, "the session token was not issued by this host");
    }
    // The user id is optional: the token alone decides the account, and an id that is sent must
    // agree with it.
    if (!request.user_id().empty() && request.user_id() != checked.subject) {
        return Reply::Refuse(sv::INVALID_AUTHENTICATION,
                             "user id " + request.user_id() + " is not the account of the session token");
    }
    // A token can outlast the account it names, so a valid one is still looked up in the store
    // before the session is bound.
    auto account = m_cStore.Find(checked.subject);
    if (!account) {
        return Reply::Refuse(sv::INVALID_AUTHENTICATION, "the session's account no longer exists");
    }
    // The label is worked out before SignedIn overwrites session.accountId, so it compares the
    // account held until now. A session already on account A that sends a token for A is logged as
    // renewed; one on B, or on none, is logged as a plain session.
    return SignedIn(session, *account, now, session.accountId == account->id ? "session renewed" : "session");
}

// Replaces whatever account the session had. Each call issues a new token whose lifetime starts at
// now, so a client that authenticates before its token runs out keeps extending its stay. The how
// text goes only to the log.
sv::Response AuthService::SignedIn(ClientSession& session, const AccountStore::Account& account, int64_t now,
                                   const std::string& how) {
    session.accountId = account.id;
    sv::Response response;
    auto* out = response.mutable_account();
    out->set_account_id(account.id);
    out->set_display_name(account.displayName);
    out->set_is_guest(account.guest);
    out->set_session_expires_at_millis(now + kSessionLifetimeMillis);
    out->set_session_token(
        m_cTokens.Issue(TokenIssuer::Kind::Session, account.id, out->session_expires_at_millis()));
    Log::Info("Auth: " + session.Name() + " signed in as " + account.id + " (" + how + ")");
    return response;
}
