#pragma once

#include <functional>
#include <utility>
#include <vector>

// A list of listeners that a widget calls when something happens to it (a click, a new value).
// Listeners added or removed while it runs take effect from the next call.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        m_listeners.push_back({m_nextId, std::move(listener)});
        return m_nextId++;
    }
    void RemoveListener(int id) {
        std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_listeners.clear(); }

    void Invoke(Args... args) const {
        auto listeners = m_listeners;
        for (const auto& e : listeners) {
            e.listener(args...);
        }
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> m_listeners;
    int m_nextId = 1;
};
