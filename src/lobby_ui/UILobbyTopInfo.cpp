/*
 * Shows the player's profile summary and opens two popups from it. Awake finds the parts and wires
 * the buttons; Reset copies the user state into whichever parts were found. Nothing here runs per
 * frame, so a change in the user state appears only when Reset is called again.
 */
#include "lobby_ui/UILobbyTopInfo.h"

#include <algorithm>

#include "account/UserManager.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/OpenPopup.h"
#include "lobby_ui/UIPopupOption.h"
#include "lobby_ui/UIPopupUserInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void UILobbyTopInfo::Awake() {
    GameObject* root = gameObject();
    m_imgRankIcon = FindChecked<Image>(root, "User_Info/RankIcon/RankIcon");
    m_textNickname = FindChecked<Text>(root, "User_Info/Nickname");
    m_textLevel = FindChecked<Text>(root, "User_Info/RankIcon/Level");
    m_textClass = FindChecked<Text>(root, "User_Info/Class");
    m_textRating = FindChecked<Text>(root, "User_Info/Score/Num");
    m_imgRatingBar = FindChecked<Image>(root, "User_Info/Score/Image");
    WireButton(root, "User_Info", [this] { OnClickUserInfo(); });
    WireButton(root, "Bt_Option", [this] { OnClickOption(); });
}

void UILobbyTopInfo::OnClickUserInfo() {
    // Kept as a reference so that Reset can refresh the profile; it may be empty again by then.
    m_cPopupUserInfo = ObjectRef<UIPopupUserInfo>(OpenPopup<UIPopupUserInfo>(UIPOPUP_TYPE::UserInfo));
}

void UILobbyTopInfo::OnClickOption() {
    OpenPopup<UIPopupOption>(UIPOPUP_TYPE::Option);
}

int32_t UILobbyTopInfo::GetRankIconNumber(int32_t nClass) {
    // Whole division groups the classes: 3 / 4 + 1 is 1, 4 / 4 + 1 is 2.
    return nClass / 4 + 1;
}

float UILobbyTopInfo::GetRatingBarFill(int32_t nRating, int32_t nClass) {
    const auto& thresholds = GameDefine::m_arrRatingClass;
    const auto top = static_cast<int32_t>(thresholds.size());
    // The last class has no next threshold; returning here also keeps the index nClass below
    // inside the array.
    if (nClass >= top) {
        return 1.0f;
    }
    if (nClass < 1) {
        return 0.0f;
    }
    // Class n starts at entry n - 1 and ends at entry n. Between thresholds of 100 and 200, a
    // rating of 150 fills (150 - 100) / 100 = 0.5.
    const int32_t low = thresholds[static_cast<size_t>(nClass - 1)];
    const int32_t high = thresholds[static_cast<size_t>(nClass)];
    // A rating outside its class's range stops at an empty or full bar.
    return std::clamp(static_cast<float>(nRating - low) / static_cast<float>(high - low), 0.0f, 1.0f);
}

void UILobbyTopInfo::Reset() {
    const UserData& data = UserManager::Instance().GetUserData();
    const int32_t nClass = data.m_nClass();
    const int32_t nRating = data.m_nRating;
    if (m_imgRankIcon != nullptr) {
        m_imgRankIcon->sprite = AtlasManager::Instance().GetSprite(
            ATLAS_TYPE::Lobby, UtilityClass::StrFormat("RankIcon_{0}", GetRankIconNumber(nClass)));
    }
    if (m_textNickname != nullptr) {
        m_textNickname->text = data.GetNickName();
    }
    if (m_textLevel != nullptr) {
        m_textLevel->text = UtilityClass::StrFormat("{0}", nClass);
    }
    if (m_textClass != nullptr) {
        m_textClass->text = UtilityClass::StrFormat("CLASS {0}", nClass);
    }
    if (m_textRating != nullptr) {
        m_textRating->text = UtilityClass::StrFormat("Rating {0}", nRating);
    }
    if (m_imgRatingBar != nullptr) {
        m_imgRatingBar->SetFillAmount(GetRatingBarFill(nRating, nClass));
    }
    // A closed profile is skipped and not reopened by the refresh.
    if (UIPopupUserInfo* profile = m_cPopupUserInfo.get();
        profile != nullptr && profile->gameObject()->activeSelf()) {
        profile->Reset();
    }
}
