/*
 * Holds the list of registered toggles and turns the others off when one goes on. Toggles register
 * and unregister themselves; the group changes them through SetIsOnUngrouped, which does not call
 * back into the group.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(m_toggles.begin(), m_toggles.end(), toggle) == m_toggles.end()) {
        m_toggles.push_back(toggle);
    }
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase(m_toggles, toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Works on a copy, because a value callback may enable or disable toggles and so change
    // m_toggles during the loop.
    auto toggles = m_toggles;
    for (Toggle* other : toggles) {
        if (other != toggle) {
            other->SetIsOnUngrouped(false, sendCallback);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    std::copy_if(m_toggles.begin(), m_toggles.end(), std::back_inserter(on),
                 [](const Toggle* t) { return t->isOn(); });
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    auto toggles = m_toggles;
    for (Toggle* t : toggles) {
        // Bypasses Toggle::Set, so all toggles go off even when allowSwitchOff is false.
        t->SetIsOnUngrouped(false, sendCallback);
    }
}

void ToggleGroup::Start() {
    // A group that may not be empty starts with its first toggle on.
    if (!allowSwitchOff && !m_toggles.empty() && !AnyTogglesOn()) {
        m_toggles.front()->SetIsOn(true);
    }
}
