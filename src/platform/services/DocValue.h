#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

class DocValue;
using DocArray = std::vector<DocValue>;

// The fields of a document or of a nested map, in the order they were first stored: a merge
// replaces a field where it stands and adds new fields at the end.
class DocMap {
public:
    using Entry = std::pair<std::string, DocValue>;

    DocMap() = default;
    DocMap(std::initializer_list<Entry> entries);

    const DocValue* Find(std::string_view key) const;
    DocValue* Find(std::string_view key);
    // Replaces the field's value, or adds the field at the end.
    void Set(std::string key, DocValue value);

    // Each field named in `patch` is replaced, at any depth of maps; the other fields keep their
    // values. Arrays and all other values are replaced whole. An empty map in the patch names
    // its field itself, so it replaces that field with an empty map.
    void Merge(DocMap patch);

    // Defined below DocValue: an entry holds one, so it must be complete first.
    size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const DocMap& other) const;

private:
    // Small maps are searched in order; larger ones keep a hash index beside the entries.
    static constexpr size_t kIndexFrom = 64;

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};

enum class DocType { Null, Bool, Int, Double, String, Map, Array };

// One value of a document: null, bool, int64, double, string, map or array.
class DocValue {
public:
    DocValue() = default;
    DocValue(std::nullptr_t) {}
    DocValue(bool value) : m_value(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) DocValue(T value) : m_value(static_cast<int64_t>(value)) {}
    DocValue(double value) : m_value(value) {}
    DocValue(std::string value) : m_value(std::move(value)) {}
    DocValue(const char* value) : m_value(std::string(value)) {}
    DocValue(DocMap value) : m_value(std::move(value)) {}
    DocValue(DocArray value) : m_value(std::move(value)) {}
    // Out of line: inlined into callers, the variant's copies set off false "maybe uninitialized"
    // warnings in optimised GCC 12 builds.
    DocValue(const DocValue& other);
    DocValue(DocValue&& other) noexcept;
    DocValue& operator=(const DocValue& other);
    DocValue& operator=(DocValue&& other) noexcept;
    ~DocValue();

    DocType Type() const { return static_cast<DocType>(m_value.index()); }
    bool IsNull() const { return Type() == DocType::Null; }

    // The value when it has type T (bool, int64_t, double, std::string, DocMap, DocArray), else null.
    template <class T>
    const T* If() const {
        return std::get_if<T>(&m_value);
    }
    template <class T>
    T* If() {
        return std::get_if<T>(&m_value);
    }

    bool operator==(const DocValue& other) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, DocMap, DocArray> m_value;
};

inline size_t DocMap::size() const {
    return m_entries.size();
}
inline bool DocMap::empty() const {
    return m_entries.empty();
}
inline std::vector<DocMap::Entry>::const_iterator DocMap::begin() const {
    return m_entries.begin();
}
inline std::vector<DocMap::Entry>::const_iterator DocMap::end() const {
    return m_entries.end();
}
