#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Tokens the host gives out and later checks: the session token of a sign-in and the id token of
// the games service. A token names its kind, its subject and when it expires, and carries a MAC
// under a key kept in the data folder, so no one else can make one and no one can change one.
class TokenIssuer {
public:
    enum class Kind : char { Session = 's', GamesId = 'g' };
    enum class Status { Valid, Invalid, Expired };

    struct Checked {
        Status status = Status::Invalid;
        std::string subject;
    };

    // Reads "token.key" of `dataDir`, making it on first use.
    static std::optional<TokenIssuer> LoadOrCreate(const std::filesystem::path& dataDir, std::string* error);

    std::string Issue(Kind kind, std::string_view subject, int64_t expiresAtMillis) const;
    Checked Check(std::string_view token, Kind kind, int64_t nowMillis) const;

private:
    TokenIssuer() = default;
    std::array<uint8_t, 32> m_key{};
};
