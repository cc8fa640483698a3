#pragma once

#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"

class Button;
class Slot_Goods_Set;
class Text;
struct TableRewardInfo;

// The result of a level-up: the card or character with its new level.
class UIPopupLevelUP : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    // A card that has just reached level 6.
    void Showcase() override;

    // `info` names the item (m_nValue, by m_eRewardType) and its new display level (m_nMax).
    void Reset(const TableRewardInfo& info);

private:
    Text* m_textTitle = nullptr;
    Text* m_textName = nullptr;
    Text* m_textLevel = nullptr;
    Text* m_textOK = nullptr;
    Slot_Goods_Set* m_cGoods = nullptr;
};
