#pragma once

#include <vector>

#include "platform/engine/Component.h"

class Toggle;

// Keeps at most one of its toggles on; with switch-off not allowed, exactly one once any is.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // Called by a toggle that was turned on: every other toggle of the group goes off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& toggles() const { return m_toggles; }

    void Start() override;

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);

    // The enabled toggles that name this group, in the order they were enabled.
    std::vector<Toggle*> m_toggles;
};
