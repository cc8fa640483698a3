#pragma once

#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

class ToggleGroup;

// An on/off widget; a click flips it. In a group, turning one on turns the others off, and a
// group that does not allow switching off keeps its last toggle on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Told the new value whenever it changes.
    UIEvent<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    // Shown while on (the check mark), hidden while off.
    GameObject* graphic() const { return m_graphic.get(); }
    void SetGraphic(GameObject* graphic);

    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool sendCallback);
    // A change the group makes, which must not consult the group again.
    void SetIsOnUngrouped(bool on, bool sendCallback);
    void ShowGraphic();

    bool m_isOn = false;
    GameObjectRef m_graphic;
    ObjectRef<ToggleGroup> m_group;
};
