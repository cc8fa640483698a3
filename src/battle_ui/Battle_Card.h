#pragma once

#include <array>
#include <string>

#include "frame/GameEnums.h"
#include "platform/engine/Component.h"

class Animator;
class GameObject;
class Image;
class Text;
class UIBattle;

// One card slot of the battle screen, in the player's inventory row or shop row: the card's frame,
// rarity edge, name, icon and grade (inventory) or price (shop), dimmed when it cannot be bought,
// with the slot's five animations. A tap buys or plays the card through the player's fighter.
class Battle_Card : public Component {
public:
    static constexpr int kGradeStars = 3;

    void Awake() override;
    void Update() override;

    void Reset(UIBattle* screen, int32_t nIndex, BATTLE_CARD_UI_TYPE eType);
    // Shows the local player's card of this slot; an empty slot keeps what it showed.
    void SetCardItem(BATTLE_CARD_UI_TYPE eType, int32_t nIndex);
    void PlayCardAni(CARD_ANI_STATE eState);
    void OnClick();

    CARD_ANI_STATE GetCardAniState() const { return m_eCardAniState; }
    int32_t GetIndex() const { return m_nIndex; }
    BATTLE_CARD_UI_TYPE GetUIType() const { return m_eUIType; }
    bool IsDimmed() const;
    int32_t GetShownGrade() const;

private:
    UIBattle* m_cUIBattle = nullptr;
    CARD_ANI_STATE m_eCardAniState = CARD_ANI_STATE::NONE;
    int32_t m_nIndex = -1;
    BATTLE_CARD_UI_TYPE m_eUIType = BATTLE_CARD_UI_TYPE::NONE;
    Animator* m_cAnimator = nullptr;
    Image* m_imgBackground = nullptr;
    Image* m_imgEdge = nullptr;
    Text* m_textName = nullptr;
    Image* m_imgIcon = nullptr;
    GameObject* m_goDimmed = nullptr;
    GameObject* m_goCardGrade = nullptr;
    std::array<GameObject*, kGradeStars> m_arrGradeStar{};
    GameObject* m_goCost = nullptr;
    Text* m_textCost = nullptr;
};
