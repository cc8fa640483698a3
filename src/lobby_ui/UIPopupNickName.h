#pragma once

#include <cstdint>
#include <string>

#include "lobby_ui/UIPopupBase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class InputField;
class Text;

// The nickname input, opened from the profile: the first name is free, every later one costs
// crystals. A name is checked (NickNameRule) before anything is asked, paid or written.
class UIPopupNickName : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    // As the profile opens it for a player who has a name.
    void Showcase() override;

    void Reset();
    void OnClickOK();

    // What the player pays to rename now: nothing while they have no name yet.
    static int64_t GetRenameCost();

private:
    static Routine SetNickNameRoutine(ObjectRef<UIPopupNickName> shown, std::string strName, int64_t nCost);

    Text* m_textTitle = nullptr;
    Text* m_textDesc1 = nullptr;
    Text* m_textDesc2 = nullptr;
    InputField* m_inputNickName = nullptr;
    Text* m_textPlaceholder = nullptr;
    GameObject* m_goOKText = nullptr;
    GameObject* m_goOKCrystal = nullptr;
};
