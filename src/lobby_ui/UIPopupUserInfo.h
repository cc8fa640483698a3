#pragma once

#include <array>
#include <cstdint>

#include "lobby_ui/UIPopupBase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Image;
class Text;

// The player's profile, opened from the lobby's top bar: rank, rating, the record and the
// collection, with the rename and the paid reset of the win/lose record.
class UIPopupUserInfo : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    // The sample player's profile.
    void Showcase() override;

    // From the user state; also after every change of it the top bar shows.
    void Reset();
    void OnClickChangeName();
    void OnClickResetRecord();

private:
    static Routine ResetRecordRoutine(ObjectRef<UIPopupUserInfo> shown);

    Image* m_imgRankIcon = nullptr;
    Text* m_textNickname = nullptr;
    Text* m_textLevel = nullptr;
    Text* m_textRating = nullptr;
    Image* m_imgRatingBar = nullptr;
    // Wins, losses, rate, best streak, best rating, cards: their values and their titles.
    std::array<Text*, 6> m_arrTextValue{};
    std::array<Text*, 6> m_arrTextTitle{};
    Text* m_textChangeName = nullptr;
    GameObject* m_goChangeNameCrystal = nullptr;
};
