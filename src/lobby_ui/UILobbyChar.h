#pragma once

#include <cstdint>
#include <vector>

#include "lobby_ui/CharStatView.h"
#include "lobby_ui/PuzzleGauge.h"
#include "platform/engine/Component.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Slot_Char;
class Text;
class UIPopupCharInfo;

// The characters page: every character, the shown one's model, stats and pieces, the detail popup
// and the character level-up.
class UILobbyChar : public Component, public IShowcase {
public:
    void Awake() override;
    // A signed-in player's characters, when shown alone.
    void Showcase() override;
    void Reset();
    void LoadChar(int charId);
    void UnloadChar();
    void ResetCharInfo(int charId);
    // After a level-up or rewards: the battle page's character, the middle area, every slot and
    // the open detail popup.
    void RefreshCharInfo();
    void OnClickInfo();

    int32_t GetShowCharID() const { return m_nShowCharID; }
    const std::vector<Slot_Char*>& GetSlotChars() const { return m_listSlotChar; }
    GameObject* GetCharModel() const { return m_goCharModel.get(); }
    // The detail popup while it is open, else nullptr.
    UIPopupCharInfo* GetPopupCharInfo() const;

private:
    // Every character of the collection in its slot; missing slots are made.
    void ResetSlots();
    bool InLobby() const;

    GameObject* m_trCharModel = nullptr;
    std::vector<Slot_Char*> m_listSlotChar;
    GameObject* m_trSlotContent = nullptr;
    GameObject* m_goSlotCharTemplate = nullptr;
    Text* m_textCharName = nullptr;
    PuzzleGauge m_cPuzzle;
    Text* m_textAbility = nullptr;
    Text* m_textBtnInfo = nullptr;
    CharStatView m_cStatView;
    GameObjectRef m_goCharModel;
    int32_t m_nShowCharID = 0;
    ObjectRef<UIPopupCharInfo> m_cPopupCharInfo;
};
