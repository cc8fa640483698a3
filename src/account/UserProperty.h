#pragma once

#include <functional>
#include <utility>

#include "economy/SaturatingAdd.h"
#include "platform/anticheat/ObscuredValue.h"

// A protected value of the user's state whose assignment runs its owner's rule, so that every
// writer (a reward, a purchase, a loaded document) gets the same repair and follow-up. The rule
// reads the stored value and may replace it with Store, which runs no rule.
template <class T>
class UserProperty {
public:
    explicit UserProperty(T initial = T{}) : m_value(initial) {}
    // The rule captures its owner, so a property never moves to another one.
    UserProperty(const UserProperty&) = delete;
    UserProperty& operator=(const UserProperty&) = delete;

    void SetRule(std::function<void()> rule) { m_rule = std::move(rule); }

    UserProperty& operator=(T value) {
        m_value = value;
        if (m_rule) {
            m_rule();
        }
        return *this;
    }
    // Sums saturate: a gain past the largest value keeps the largest value.
    UserProperty& operator+=(T value) { return *this = SaturatingAdd(Get(), value); }
    UserProperty& operator-=(T value) { return *this = SaturatingSub(Get(), value); }
    UserProperty& operator++() { return *this += T{1}; }

    T Get() const { return m_value.Get(); }
    operator T() const { return Get(); }
    void Store(T value) { m_value = value; }

private:
    ObscuredValue<T> m_value;
    std::function<void()> m_rule;
};
