#pragma once

#include <cstdint>

#include "lobby_ui/UIPopupBase.h"
#include "lobby_ui/UIPopupInfoParts.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IShowcase.h"

class CardGrade;
class Image;
class Slot_Card;
class Text;
class UILobbyCard;
class UserCard;

// A card's detail: its skills at each battle grade and its level, the level-up and the way into
// deck editing.
class UIPopupCardInfo : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    // An owned card of the sample player that can level up.
    void Showcase() override;

    // Opening shows grade 1; otherwise the grade shown stays.
    void Reset(UserCard* card, bool opening);
    void RefreshCardInfo();
    // The page that opened the popup; it shows what the popup changes.
    void SetLobbyCard(UILobbyCard* page) { m_cLobbyCard = page; }

    UserCard* GetUserCard() const { return m_cUserCardShown; }
    int32_t GetGrade() const { return m_nGrade; }

    void OnClickGradeUP();
    // The level-up with its refusals (maximum level, pieces, gold).
    void OnClickUpgrade();
    void OnClickUse();

private:
    void Fill();
    void FillSkills(const UserCard& card);
    void FillBottom(const UserCard& card);

    UserCard* m_cUserCardShown = nullptr;
    Slot_Card* m_cSlotCard = nullptr;
    UIPopupInfoParts m_cParts;
    Text* m_textGradeUP = nullptr;
    CardGrade* m_cCardGrade = nullptr;
    Image* m_imgBonus = nullptr;
    Text* m_textUse = nullptr;
    int32_t m_nGrade = 1;
    ObjectRef<UILobbyCard> m_cLobbyCard;
};
