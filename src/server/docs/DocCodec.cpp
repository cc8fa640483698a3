/*
 * Turns a document into a format byte followed by its root map, and back. Writing is a set of
 * mutually recursive Put functions that append to one string; reading is a Reader that moves a
 * single position through the bytes and mirrors them step by step. Counts and lengths stand before
 * what they measure, so nothing needs escaping or an end mark. A change to one side needs the same
 * change on the other, and a new kFormat if stored bytes would read differently.
 */
#include "server/docs/DocCodec.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "server/docs/DocLimits.h"

namespace {

// Format version first, so a later layout can be told apart from this one.
constexpr unsigned char kFormat = 1;

// These numbers, from kNull = 0 to kArray = 7, are part of the stored bytes. Reordering them or
// inserting one in the middle would change the meaning of documents already written.
enum Tag : unsigned char { kNull, kFalse, kTrue, kInt, kDouble, kString, kMap, kArray };

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02,
// and anything below 128 takes one byte.
void PutVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void PutText(std::string& out, const std::string& text) {
    PutVarint(out, text.size());
    out += text;
}

void PutValue(std::string& out, const DocValue& value);

// Writes no tag of its own: PutValue puts kMap before a nested map, while the root map follows the
// format byte directly.
void PutMap(std::string& out, const DocMap& map) {
    PutVarint(out, map.size());
    for (const auto& [key, value] : map) {
        PutText(out, key);
        PutValue(out, value);
    }
}

void PutValue(std::string& out, const DocValue& value) {
    switch (value.Type()) {
        case DocType::Null:
            out.push_back(kNull);
            break;
        case DocType::Bool:
            out.push_back(*value.If<bool>() ? kTrue : kFalse);
            break;
        case DocType::Int: {
            // 3 is stored as 6 and -3 as 5: the shift gives -6, and the XOR with the all-ones sign
            // mask turns that into 5.
            const int64_t number = *value.If<int64_t>();
            out.push_back(kInt);
            // Zig-zag, so small negative numbers stay short too.
            PutVarint(out, (static_cast<uint64_t>(number) << 1) ^ static_cast<uint64_t>(number >> 63));
            break;
        }
        case DocType::Double: {
            out.push_back(kDouble);
            uint64_t bits = std::bit_cast<uint64_t>(*value.If<double>());
            // Low byte first whatever the machine's byte order. Storing the raw bits keeps the
            // exact double, including -0.0.
            for (int i = 0; i < 8; ++i) {
                out.push_back(static_cast<char>(bits >> (8 * i)));
            }
            break;
        }
        case DocType::String:
            out.push_back(kString);
            PutText(out, *value.If<std::string>());
            break;
        case DocType::Map:
            out.push_back(kMap);
            PutMap(out, *value.If<DocMap>());
            break;
        case DocType::Array:
            out.push_back(kArray);
            PutVarint(out, value.If<DocArray>()->size());
            for (const DocValue& item : *value.If<DocArray>()) {
                PutValue(out, item);
            }
            break;
    }
}

// Keeps m_at at or below m_bytes.size(), which is why the subtractions of the two cannot wrap. It
// holds only a view, so the bytes must outlive it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool Document(DocMap* document) {
        if (m_bytes.empty() || static_cast<unsigned char>(m_bytes[0]) != kFormat) {
            return Fail("unknown format");
        }
        m_at = 1;
        if (!Map(document, 1)) {
            return false;
        }
        return m_at == m_bytes.size() || Fail("bytes after the end");
    }

    const std::string& Error() const { return m_error; }

private:
    // Returns false so that a caller can fail and return in one statement, and keeps the first
    // message, the one nearest the damage.
    bool Fail(const std::string& what) {
        if (m_error.empty()) {
            m_error = what + " at byte " + std::to_string(m_at);
        }
        return false;
    }

    bool Varint(uint64_t* value) {
        *value = 0;
        // Shifts run from 0 to 63, so a number takes ten bytes at most; a tenth byte that still
        // asks for more is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at >= m_bytes.size()) {
                return Fail("truncated number");
            }
            const auto byte = static_cast<unsigned char>(m_bytes[m_at++]);
            *value |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                return true;
            }
        }
        return Fail("overlong number");
    }

    // A count of items, each taking at least one byte, so a huge count cannot reserve memory.
    bool Count(uint64_t* count) {
        return Varint(count) && (*count <= m_bytes.size() - m_at || Fail("count beyond the end"));
    }

    bool Text(std::string* text) {
        uint64_t size = 0;
        if (!Varint(&size)) {
            return false;
        }
        // Compared with what is left, not as m_at + size, because a damaged size near the top of
        // uint64 would make that sum wrap.
        if (size > m_bytes.size() - m_at) {
            return Fail("text beyond the end");
        }
        text->assign(m_bytes.substr(m_at, size));
        m_at += size;
        return true;
    }

    // `depth` is the level of this map itself. Its fields are read with the same depth, and a map
    // or array among them adds one.
    bool Map(DocMap* map, int depth) {
        if (depth > DocLimits::kMaxDepth) {
            return Fail("nesting too deep");
        }
        uint64_t count = 0;
        if (!Count(&count)) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            std::string key;
            DocValue value;
            if (!Text(&key) || !Value(&value, depth)) {
                return false;
            }
            // Encoding a map writes a field name once, so a second one marks damaged bytes;
            // refusing it avoids choosing between two values.
            if (map->Find(key) != nullptr) {
                return Fail("repeated field name");
            }
            map->Set(std::move(key), std::move(value));
        }
        return true;
    }

    bool Value(DocValue* value, int depth) {
        if (m_at >= m_bytes.size()) {
            return Fail("truncated value");
        }
        const auto tag = static_cast<unsigned char>(m_bytes[m_at++]);
        switch (tag) {
            case kNull:
                *value = DocValue();
                return true;
            case kFalse:
            case kTrue:
                *value = DocValue(tag == kTrue);
                return true;
            case kInt: {
                // Undoes the zig-zag: for raw 5, the half is 2 and the odd lowest bit gives an
                // all-ones mask, and 2 XOR that mask is -3. An even raw gives a zero mask.
                uint64_t raw = 0;
                if (!Varint(&raw)) {
                    return false;
                }
                *value = DocValue(static_cast<int64_t>((raw >> 1) ^ (~(raw & 1) + 1)));
                return true;
            }
            case kDouble: {
                // Tested once for all eight bytes, since the loop below reads without further
                // checks.
                if (m_bytes.size() - m_at < 8) {
                    return Fail("truncated number");
                }
                uint64_t bits = 0;
                for (int i = 0; i < 8; ++i) {
                    // The cast to unsigned char comes first, or a byte of 0x80 and above could be
                    // sign-extended and set all the higher bits.
                    bits |= static_cast<uint64_t>(static_cast<unsigned char>(m_bytes[m_at++])) << (8 * i);
                }
                *value = DocValue(std::bit_cast<double>(bits));
                return true;
            }
            case kString: {
                std::string text;
                if (!Text(&text)) {
                    return false;
                }
                *value = DocValue(std::move(text));
                return true;
            }
            case kMap: {
                DocMap map;
                if (!Map(&map, depth + 1)) {
                    return false;
                }
                *value = DocValue(std::move(map));
                return true;
            }
            case kArray: {
                // Map tests its own depth, but arrays are read right here, so they need the same
                // test before any item is read.
                if (depth + 1 > DocLimits::kMaxDepth) {
                    return Fail("nesting too deep");
                }
                uint64_t count = 0;
                if (!Count(&count)) {
                    return false;
                }
                DocArray array;
                // Count has already held this to the number of bytes left, which bounds the
                // reservation.
                array.reserve(count);
                for (uint64_t i = 0; i < count; ++i) {
                    DocValue item;
                    if (!Value(&item, depth + 1)) {
                        return false;
                    }
                    array.push_back(std::move(item));
                }
                *value = DocValue(std::move(array));
                return true;
            }
            default:
                // Steps back so that the message gives the position of the tag, not of the byte
                // after it.
                --m_at;
                return Fail("unknown value tag " + std::to_string(tag));
        }
    }

    std::string_view m_bytes;
    size_t m_at = 0;
    std::string m_error;
};

}  // namespace

// Applies no limits: a map nested deeper than kMaxDepth is encoded all the same, but Decode will
// refuse it.
std::string DocCodec::Encode(const DocMap& document) {
    std::string out;
    out.push_back(static_cast<char>(kFormat));
    PutMap(out, document);
    return out;
}

bool DocCodec::Decode(std::string_view bytes, DocMap* document, std::string* error) {
    Reader reader(bytes);
    // Decoded into a local first, so `document` stays untouched when the bytes turn out to be
    // damaged halfway.
    DocMap decoded;
    if (!reader.Document(&decoded)) {
        *error = "the stored document is damaged: " + reader.Error();
        return false;
    }
    *document = std::move(decoded);
    return true;
}
