/*
 * Implements the ordered field map and the copy and move operations of the value type. Entries
 * stay in a vector in insertion order, and a hash index from key to position is added once the map
 * grows. Lookups, Set and Merge all go through Find, so keys stay unique.
 */
#include "platform/services/DocValue.h"

#include <algorithm>

DocMap::DocMap(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
        Set(entry.first, entry.second);
    }
}

// An index that is not empty covers every entry, so a miss there is final.
const DocValue* DocMap::Find(std::string_view key) const {
    if (!m_index.empty()) {
        auto found = m_index.find(std::string(key));
        return found == m_index.end() ? nullptr : &m_entries[found->second].second;
    }
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [key](const Entry& e) { return e.first == key; });
    return it == m_entries.end() ? nullptr : &it->second;
}

DocValue* DocMap::Find(std::string_view key) {
    return const_cast<DocValue*>(std::as_const(*this).Find(key));
}

// The index is built when the 65th entry is added and extended from then on. Positions stay valid
// because entries are only replaced in place or appended.
void DocMap::Set(std::string key, DocValue value) {
    if (DocValue* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    m_entries.emplace_back(std::move(key), std::move(value));
    if (!m_index.empty()) {
        m_index.emplace(m_entries.back().first, m_entries.size() - 1);
    } else if (m_entries.size() > kIndexFrom) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            m_index.emplace(m_entries[i].first, i);
        }
    }
}

void DocMap::Merge(DocMap patch) {
    for (Entry& entry : patch.m_entries) {
        DocMap* incoming = entry.second.If<DocMap>();
        DocValue* existing = Find(entry.first);
        DocMap* stored = existing != nullptr ? existing->If<DocMap>() : nullptr;
        // Merging {a: {y: 3}} into {a: {x: 1, y: 2}} gives {a: {x: 1, y: 3}}; if either side is
        // not a map, the patch's value is set whole.
        if (incoming != nullptr && !incoming->empty() && stored != nullptr) {
            stored->Merge(std::move(*incoming));
        } else {
            Set(std::move(entry.first), std::move(entry.second));
        }
    }
}

// Order matters: two maps with the same fields stored in a different order are not equal.
bool DocMap::operator==(const DocMap& other) const {
    return m_entries == other.m_entries;
}

DocValue::DocValue(const DocValue& other) = default;
DocValue::DocValue(DocValue&& other) noexcept = default;
DocValue& DocValue::operator=(const DocValue& other) = default;
DocValue& DocValue::operator=(DocValue&& other) noexcept = default;
DocValue::~DocValue() = default;
