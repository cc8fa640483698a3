#pragma once

#include <functional>
#include <string>

#include "frame/GameEnums.h"
#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"

class Button;
class GameObject;
class Text;

// The confirm popup: a message with OK, with Yes and No, or with an OK that runs its action
// and stays (the version update the player cannot leave).
class UIPopupConfirm : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    // The restart message with a code, as a player meets it.
    void Showcase() override;

    void ShowPopup(POPUP_TYPE type, const std::string& message, std::function<void()> action);
    // OK and Yes.
    void OnClickOK();
    // No and the back key: closes a Yes/No popup without its action; OK popups stay.
    void OnClickEsc() override;

    POPUP_TYPE GetPopupType() const { return m_ePopupType; }

private:
    Text* m_textMessage = nullptr;
    GameObject* m_goOK = nullptr;
    GameObject* m_goYesNo = nullptr;
    Text* m_textOK = nullptr;
    Button* m_btnOK = nullptr;
    Text* m_textYes = nullptr;
    Button* m_btnYes = nullptr;
    Text* m_textNo = nullptr;
    Button* m_btnNo = nullptr;
    POPUP_TYPE m_ePopupType = POPUP_TYPE::NONE;
    std::function<void()> m_actionOK;
    // Counts shows, so a popup that the OK action showed again is not closed after it.
    int m_nShowSerial = 0;
};
