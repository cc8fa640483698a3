#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The filter of an SQL lobby, parsed by our own grammar and evaluated here; it never reaches a
// database. A filter is comparisons joined by AND and OR, with parentheses:
//
//   filter     := or
//   or         := and ( OR and )*
//   and        := primary ( AND primary )*
//   primary    := '(' or ')' | comparison
//   comparison := operand ( '=' | '==' | '!=' | '<>' | '<' | '<=' | '>' | '>=' ) operand
//   operand    := property name | integer | 'string'
//
// Keywords are case-insensitive. A property the room does not show, or a comparison of an integer
// with a string, is false.
class LobbyFilter {
public:
    using Value = std::variant<int64_t, std::string>;
    using Properties = std::map<std::string, Value>;

    // None, with the reason in `error`, for text that is not a filter.
    static std::optional<LobbyFilter> Parse(std::string_view text, std::string* error);

    bool Matches(const Properties& properties) const;

    LobbyFilter(LobbyFilter&&) noexcept;
    LobbyFilter& operator=(LobbyFilter&&) noexcept;
    ~LobbyFilter();

    struct Node;

private:
    explicit LobbyFilter(std::unique_ptr<Node> root);
    std::unique_ptr<Node> m_pRoot;
};
