/*
 * Announces a finished level-up. Awake finds the views and makes both buttons close the popup;
 * Reset then fills them from one TableRewardInfo, whose fields carry the item and its new level.
 */
#include "lobby_ui/UIPopupLevelUP.h"

#include "frame/UtilityClass.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/Slot_Goods_Set.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"
#include "tables/TableRewardInfo.h"

namespace {
constexpr int kTextTitle = 85;
constexpr int kTextOK = 53;
}  // namespace

void UIPopupLevelUP::Awake() {
    GameObject* root = gameObject();
    m_textTitle = FindChecked<Text>(root, "TitleBg/TextTitle");
    m_textName = FindChecked<Text>(root, "TextName");
    m_textLevel = FindChecked<Text>(root, "TextLevel");
    m_textOK = FindChecked<Text>(root, "BtnOK/Text");
    m_cGoods = FindChecked<Slot_Goods_Set>(root, "GoodsLimit");
    if (m_cGoods != nullptr) {
        // The slot is only a picture here, so its own button is switched off.
        m_cGoods->SetButtonEnable(false);
    }
    for (const char* path : {"Esc", "BtnOK"}) {
        if (auto* button = FindChecked<Button>(root, path)) {
            button->onClick.AddListener([this] { OnClickEsc(); });
        }
    }
}

void UIPopupLevelUP::Reset(const TableRewardInfo& info) {
    const TableManager& tables = TableManager::Instance();
    if (m_textTitle != nullptr) {
        m_textTitle->text = tables.GetText(kTextTitle);
    }
    if (m_textName != nullptr) {
        // The ID of the item is also the ID of its name in the text table.
        m_textName->text = tables.GetText(info.m_nValue);
    }
    if (m_textLevel != nullptr) {
        // For a level-up m_nMax carries the level reached: 5 is shown as "Level 5".
        m_textLevel->text = UtilityClass::StrFormat("Level {0}", info.m_nMax);
    }
    if (m_textOK != nullptr) {
        m_textOK->text = tables.GetText(kTextOK);
    }
    if (m_cGoods != nullptr) {
        // The slot gets the whole record, because the reward type tells which kind of item the ID
        // belongs to.
        m_cGoods->ResetLevelUP(info);
    }
}

// Opened and registered as the cards page opens it.
void UIPopupLevelUP::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::LevelUP, this);
    // Uses a sample reward, so no level-up is paid for or saved.
    Reset(LobbySample::LevelUpReward());
}
