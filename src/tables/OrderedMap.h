#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

// A map that is walked in the order its keys were first inserted (table order), with hash look-ups.
// Entries are never removed one by one, so positions in the index stay valid.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    const V* Find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    V* Find(const K& key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    bool Contains(const K& key) const { return m_index.count(key) != 0; }

    // The value under `key`; throws std::out_of_range when there is none.
    const V& At(const K& key) const {
        const V* v = Find(key);
        if (!v) {
            throw std::out_of_range("OrderedMap: no such key");
        }
        return *v;
    }

    // Adds the entry at the end; false (and nothing changed) when the key is already present.
    bool Insert(K key, V value) {
        if (Contains(key)) {
            return false;
        }
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(std::move(key), std::move(value));
        return true;
    }

    // The value under `key`, appended default-made when the key is new.
    V& GetOrInsert(const K& key) {
        if (V* v = Find(key)) {
            return *v;
        }
        Insert(key, V{});
        return m_entries.back().second;
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    // Walking with write access changes values only; keys stay as inserted.
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() {
        m_entries.clear();
        m_index.clear();
    }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<K, size_t, Hash, Eq> m_index;
};
