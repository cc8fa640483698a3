#pragma once

#include <string>

#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class InputField;
class Text;

// The friend battle: one player makes a room and reads its number out, the other types or pastes
// that number and joins. Three views: "Main", "Make" and "Join".
class UIPopupFriendBattle : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    // A number as the making view shows it.
    void Showcase() override;

    void Reset();
    // The room exists: shows its number to pass on.
    void MakeRoom(const std::string& strRoomName);
    void OnClickMake();
    // Leaves the room being made.
    void OnClickEscMake();
    void OnClickEscMain();
    void OnClickJoinView();
    void OnClickEscJoin();
    void OnClickCopy();
    void OnClickPaste();
    void OnClickJoin();
    bool KeyDownEsc() override;

    bool IsMaking() const;
    bool IsJoining() const;

private:
    void SetJoinView();

    GameObject* m_goMain = nullptr;
    GameObject* m_goMake = nullptr;
    GameObject* m_goJoin = nullptr;
    Text* m_textRoomNumber = nullptr;
    InputField* m_inputJoin = nullptr;
    Text* m_textJoinPlaceholder = nullptr;
    Text* m_textVersion = nullptr;
};
