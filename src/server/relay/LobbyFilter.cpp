/*
 * Turns a filter text such as "mode = 'duel' AND slots >= 2" into a tree and tests property sets
 * against it. Tokenize splits the text, Parser builds the nodes by recursive descent with AND
 * binding tighter than OR, and Evaluate walks them for each Matches call. Syntax errors surface
 * only in Parse, which returns no filter and one reason. A comparison that cannot be made, because
 * a property is missing or the types differ, is simply false.
 */
#include "server/relay/LobbyFilter.h"

#include <cctype>
#include <charconv>

namespace {

// Bounds the parser's recursion through parentheses. Depth starts at 0 and 16 is refused, so a
// comparison may sit inside 15 pairs.
constexpr size_t kMaxDepth = 16;

enum class TokenKind { Name, Integer, String, Operator, And, Or, Open, Close, End };

// The number has meaning only for Integer. For String, text holds the value without its quotes and
// with doubled quotes already joined.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    int64_t number = 0;
};

// Ignores case in the first argument only; the second must be given in capitals.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return true;
}

// Appends the tokens and finishes with End, which lets the parser look at the current token
// without a bounds check. On failure the tokens gathered so far are left in place.
bool Tokenize(std::string_view text, std::vector<Token>* tokens, std::string* error) {
    size_t i = 0;
    // Reads i by reference, and i stays at the start of the current token until that token is
    // complete. An unclosed string is therefore reported at its opening quote, counted from 1.
    auto fail = [&](const std::string& what) {
        *error = what + " at position " + std::to_string(i + 1);
        return false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '(' || c == ')') {
            tokens->push_back({c == '(' ? TokenKind::Open : TokenKind::Close, std::string(1, c), 0});
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
                ++end;
            }
            std::string_view word = text.substr(i, end - i);
            // AND and OR are keywords in any case, so a property with such a name cannot be used
            // in a filter.
            TokenKind kind = SameWord(word, "AND")  ? TokenKind::And
                             : SameWord(word, "OR") ? TokenKind::Or
                                                    : TokenKind::Name;
            tokens->push_back({kind, std::string(word), 0});
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            // The minus sign belongs to the number, as there is no arithmetic: "a-5" gives the
            // name a and the integer -5, which the parser then rejects for want of an operator.
            size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            Token token{TokenKind::Integer, std::string(text.substr(i, end - i)), 0};
            auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + end, token.number);
            // A lone '-' has no digits to convert, and a value beyond 64 bits signed, such as
            // 9223372036854775808, gives a range error.
            if (ec != std::errc() || ptr != text.data() + end) {
                return fail("a number out of range or a lone '-'");
            }
            tokens->push_back(std::move(token));
            i = end;
        } else if (c == '\'') {
            std::string value;
            size_t end = i + 1;
            while (true) {
                if (end >= text.size()) {
                    return fail("a string without its closing quote");
                }
                if (text[end] == '\'') {
                    // Two quotes in a row stand for one inside the string: 'it''s' gives it's. A
                    // quote followed by anything else closes the string, so '' is an empty value.
                    if (end + 1 < text.size() && text[end + 1] == '\'') {
                        value += '\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                value += text[end++];
            }
            tokens->push_back({TokenKind::String, std::move(value), 0});
            i = end + 1;
        } else if (c == '=' || c == '!' || c == '<' || c == '>') {
            std::string op(1, c);
            // Takes the longer operator when there is one. "=>" is not among them and becomes "="
            // and ">", which the parser refuses because an operand must follow the first.
            if (i + 1 < text.size() && (text[i + 1] == '=' || (c == '<' && text[i + 1] == '>'))) {
                op += text[i + 1];
            }
            if (op == "!") {
                return fail("'!' without '='");
            }
            tokens->push_back({TokenKind::Operator, op, 0});
            i += op.size();
        } else {
            return fail(std::string("an unexpected character '") + c + "'");
        }
    }
    tokens->push_back({TokenKind::End, "", 0});
    return true;
}

}  // namespace

// And and Or nodes have both children set and ignore the rest; Compare nodes have no children. A
// side with no name uses its literal value.
struct LobbyFilter::Node {
    enum class Kind { And, Or, Compare } kind = Kind::Compare;
    std::unique_ptr<Node> left, right;
    // For a comparison: each side is a property name or a literal value.
    std::optional<std::string> leftName, rightName;
    Value leftValue, rightValue;
    std::string op;
};

namespace {

using Node = LobbyFilter::Node;

// Goes through the tokens once, without stepping back. It holds references to the token list and
// the error text, so both must outlive it. A null node means failure, and callers pass it up
// without reading another token.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, std::string* error) : m_tokens(tokens), m_error(error) {}

    std::unique_ptr<Node> ParseAll() {
        auto root = ParseOr(0);
        // Without this check a text such as "a = 1 b = 2" would be accepted with its second half
        // ignored.
        if (root && Peek().kind != TokenKind::End) {
            return Fail("unexpected '" + Peek().text + "' after the end of the filter");
        }
        return root;
    }

private:
    const Token& Peek() const { return m_tokens[m_pos]; }
    const Token& Take() { return m_tokens[m_pos++]; }

    std::unique_ptr<Node> Fail(const std::string& what) {
        // Keeps the first reason. Returning null lets the parse methods fail in a single
        // statement.
        if (m_error->empty()) {
            *m_error = what;
        }
        return nullptr;
    }

    std::unique_ptr<Node> ParseOr(size_t depth) {
        // OR chains are built from AND chains, which are built from primaries: "a = 1 OR b = 2 AND
        // c = 3" becomes a = 1 OR (b = 2 AND c = 3). The depth passes through both levels
        // unchanged; only a parenthesis raises it.
        return ParseChain(depth, TokenKind::Or, Node::Kind::Or, [this](size_t d) {
            return ParseChain(d, TokenKind::And, Node::Kind::And,
                              [this](size_t dd) { return ParsePrimary(dd); });
        });
    }

    template <class Next>
    std::unique_ptr<Node> ParseChain(size_t depth, TokenKind joiner, Node::Kind kind, Next next) {
        auto left = next(depth);
        // Each round makes the tree so far the left child of a new node, so "x AND y AND z", with
        // comparisons for the letters, groups as (x AND y) AND z.
        while (left && Peek().kind == joiner) {
            Take();
            auto right = next(depth);
            if (!right) {
                return nullptr;
            }
            auto joined = std::make_unique<Node>();
            joined->kind = kind;
            joined->left = std::move(left);
            joined->right = std::move(right);
            left = std::move(joined);
        }
        return left;
    }

    std::unique_ptr<Node> ParsePrimary(size_t depth) {
        if (depth >= kMaxDepth) {
            return Fail("parentheses nested too deep");
        }
        if (Peek().kind == TokenKind::Open) {
            Take();
            auto inner = ParseOr(depth + 1);
            if (!inner) {
                return nullptr;
            }
            // Take may consume End here and move past the last token. That is allowed because the
            // failure stops the parse before another Peek.
            if (Take().kind != TokenKind::Close) {
                return Fail("a '(' without its ')'");
            }
            return inner;
        }
        // A primary without a parenthesis has to be a full comparison. A bare name is refused, and
        // so is a parenthesis around a single operand, as in "(a) = 1".
        auto node = std::make_unique<Node>();
        if (!ParseOperand(&node->leftName, &node->leftValue)) {
            return nullptr;
        }
        if (Peek().kind != TokenKind::Operator) {
            return Fail("a comparison operator expected, not '" + Peek().text + "'");
        }
        node->op = Take().text;
        if (!ParseOperand(&node->rightName, &node->rightValue)) {
            return nullptr;
        }
        return node;
    }

    // Sets name for a property and value for a literal, never both. An empty filter ends up here
    // with End as its first token and is refused; it does not mean "match everything".
    bool ParseOperand(std::optional<std::string>* name, LobbyFilter::Value* value) {
        const Token& token = Take();
        switch (token.kind) {
            case TokenKind::Name:
                *name = token.text;
                return true;
            case TokenKind::Integer:
                *value = token.number;
                return true;
            case TokenKind::String:
                *value = token.text;
                return true;
            default:
                Fail(token.kind == TokenKind::End ? std::string("the filter ends too early")
                                                  : "a property or value expected, not '" + token.text + "'");
                return false;
        }
    }

    const std::vector<Token>& m_tokens;
    std::string* m_error;
    size_t m_pos = 0;
};

// Strings compare byte by byte, so case matters and '10' sorts before '9'. The last return serves
// ">=", the one operator Tokenize can produce that is not tested above it.
template <class T>
bool Compare(const T& a, const T& b, const std::string& op) {
    if (op == "=" || op == "==") {
        return a == b;
    }
    if (op == "!=" || op == "<>") {
        return a != b;
    }
    if (op == "<") {
        return a < b;
    }
    if (op == "<=") {
        return a <= b;
    }
    if (op == ">") {
        return a > b;
    }
    return a >= b;
}

// Returns null for a property that is not in the set. The pointer leads into the node or the
// property map and is good only while both live.
const LobbyFilter::Value* Resolve(const std::optional<std::string>& name, const LobbyFilter::Value& literal,
                                  const LobbyFilter::Properties& properties) {
    if (!name) {
        return &literal;
    }
    auto it = properties.find(*name);
    return it == properties.end() ? nullptr : &it->second;
}

bool Evaluate(const Node& node, const LobbyFilter::Properties& properties) {
    switch (node.kind) {
        case Node::Kind::And:
            return Evaluate(*node.left, properties) && Evaluate(*node.right, properties);
        case Node::Kind::Or:
            return Evaluate(*node.left, properties) || Evaluate(*node.right, properties);
        case Node::Kind::Compare:
            break;
    }
    const LobbyFilter::Value* a = Resolve(node.leftName, node.leftValue, properties);
    const LobbyFilter::Value* b = Resolve(node.rightName, node.rightValue, properties);
    // Applies to every operator, so "mode != 'duel'" is false for a lobby without a mode, and 5
    // never equals '5'. Equal indexes also guarantee that the std::get calls below find the same
    // type on both sides.
    if (!a || !b || a->index() != b->index()) {
        return false;
    }
    if (const auto* number = std::get_if<int64_t>(a)) {
        return Compare(*number, std::get<int64_t>(*b), node.op);
    }
    return Compare(std::get<std::string>(*a), std::get<std::string>(*b), node.op);
}

}  // namespace

// The special members are defined here, after Node is complete, because destroying a unique_ptr
// needs the full type.
LobbyFilter::LobbyFilter(std::unique_ptr<Node> root) : m_pRoot(std::move(root)) {}
LobbyFilter::LobbyFilter(LobbyFilter&&) noexcept = default;
LobbyFilter& LobbyFilter::operator=(LobbyFilter&&) noexcept = default;
LobbyFilter::~LobbyFilter() = default;

std::optional<LobbyFilter> LobbyFilter::Parse(std::string_view text, std::string* error) {
    std::string reason;
    std::vector<Token> tokens;
    if (!Tokenize(text, &tokens, &reason)) {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    }
    // The tree copies the texts and numbers it needs, so the tokens may go once parsing is done.
    // The local reason lets callers pass a null error.
    Parser parser(tokens, &reason);
    auto root = parser.ParseAll();
    if (!root) {
        if (error) {
            *error = reason.empty() ? "not a filter" : reason;
        }
        return std::nullopt;
    }
    return LobbyFilter(std::move(root));
}

// Needs a tree, so it must not be called on a filter that has been moved from.
bool LobbyFilter::Matches(const Properties& properties) const {
    return Evaluate(*m_pRoot, properties);
}
