#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class Image;
class Text;
class UIPopupUserInfo;

// The lobby's top bar: rank icon, class, rating with its bar towards the next class, nickname.
// The profile ("User_Info") and options ("Bt_Option") buttons open their popups.
class UILobbyTopInfo : public Component {
public:
    void Awake() override;
    // From the user state; also after a nickname change, with the profile once it has been opened.
    void Reset();
    void OnClickUserInfo();
    void OnClickOption();

    // The rank icon's number of a rating class: one icon per four classes, the sixth for class 20.
    static int32_t GetRankIconNumber(int32_t nClass);
    // How far the rating has come from its class's threshold to the next one; full at class 20.
    static float GetRatingBarFill(int32_t nRating, int32_t nClass);

private:
    Image* m_imgRankIcon = nullptr;
    Text* m_textNickname = nullptr;
    Text* m_textLevel = nullptr;
    Text* m_textClass = nullptr;
    Text* m_textRating = nullptr;
    Image* m_imgRatingBar = nullptr;
    ObjectRef<UIPopupUserInfo> m_cPopupUserInfo;
};
