/*
 * Keeps an on/off state in step with its graphic and its group. Clicks and the public setters go
 * through Set, which applies the group's rules and then changes the state in SetIsOnUngrouped; the
 * group calls the latter directly. Enabling and disabling add the toggle to the group's list and
 * remove it.
 */
#include "platform/ui/Toggle.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ToggleGroup.h"

ToggleGroup* Toggle::group() const {
    return m_group.get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.get(); old && isActiveAndEnabled()) {
        old->Unregister(this);
    }
    m_group = group;
    if (group && isActiveAndEnabled()) {
        group->Register(this);
        if (m_isOn) {
            group->NotifyToggleOn(this);
        }
    }
}

void Toggle::Set(bool on, bool sendCallback) {
    ToggleGroup* g = m_group.get();
    bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // With toggle A the one that is on, clicking A asks for off and is refused here; clicking B
    // goes on to the notification below, which turns A off.
    if (grouped && !on && m_isOn && !g->allowSwitchOff) {
        return;  // the group's last toggle stays on
    }
    if (grouped && on && !m_isOn) {
        // The others go off first, so their callbacks run while this toggle still reports off.
        g->NotifyToggleOn(this, sendCallback);
    }
    SetIsOnUngrouped(on, sendCallback);
}

void Toggle::SetIsOnUngrouped(bool on, bool sendCallback) {
    if (on == m_isOn) {
        return;
    }
    m_isOn = on;
    ShowGraphic();
    if (sendCallback) {
        onValueChanged.Invoke(on);
    }
}

void Toggle::SetGraphic(GameObject* graphic) {
    m_graphic = graphic;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (GameObject* g = m_graphic.get()) {
        g->SetActive(m_isOn);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!m_isOn);
    }
}

void Toggle::OnEnable() {
    ShowGraphic();
    if (ToggleGroup* g = m_group.get()) {
        g->Register(this);
        if (m_isOn && g->isActiveAndEnabled()) {
            g->NotifyToggleOn(this);
        }
    }
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = m_group.get()) {
        g->Unregister(this);
    }
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = m_group.get()) {
        g->Unregister(this);
    }
}
