/*
 * Fills the character detail popup for one character and runs its level-up. Awake looks up the
 * widgets and wires the buttons; Reset then takes a character id, keeps the character found for it
 * and writes the parts. The upgrade button starts a coroutine that checks the cost, waits for the
 * database write, opens the result popup and refreshes the lobby's character page. That coroutine
 * is static and carries only the id across the wait, so it does not depend on this popup still
 * being there.
 */
#include "lobby_ui/UIPopupCharInfo.h"

#include <algorithm>
#include <string>

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/CardSkillInfo.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/OnClickButton.h"
#include "lobby_ui/PuzzleGauge.h"
#include "lobby_ui/Slot_Char.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyChar.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIParts.h"
#include "lobby_ui/UIPopupLevelUP.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"
#include "tables/TableRewardInfo.h"

namespace {
constexpr int kTextNotEnoughGold = 50;
constexpr int kTextNotEnoughPieces = 82;
constexpr int kTextMaxLevel = 84;
constexpr int kTextTitle = 87;
constexpr int kTextTypeDesc = 106;
}  // namespace

void UIPopupCharInfo::Awake() {
    GameObject* root = gameObject();
    m_cParts.Find(root);
    m_cSlotChar = FindChecked<Slot_Char>(root, "Slot_Char");
    if (m_cSlotChar != nullptr) {
        // Here the picture only shows the character; choosing one is the page's.
        for (Component* press :
             {static_cast<Component*>(m_cSlotChar->gameObject()->GetComponent<Button>()),
              static_cast<Component*>(m_cSlotChar->gameObject()->GetComponent<OnClickButton>())}) {
            // Either component may be absent from the slot.
            if (press != nullptr) {
                press->SetEnabled(false);
            }
        }
    }
    m_btnTypeDesc = FindChecked(root, "PopupTypeDesc");
    m_textTypeDesc = FindChecked<Text>(root, "PopupTypeDesc/Bg/Text");
    // The bubble is its own close button: a press on CardInfo/Type opens it, a press on the bubble
    // itself hides it.
    WireButton(root, "PopupTypeDesc", [this] { ShowTypeDesc(false); });
    WireButton(root, "CardInfo/Type", [this] { ShowTypeDesc(true); });
    WireButton(root, "BottomInfo/BtnUpgrade", [this] { OnClickUpgrade(); });
    WireButton(root, "Esc", [this] { OnClickEsc(); });
}

// An id without a character leaves m_cUserCharShown null: the widgets keep their earlier contents
// and OnClickUpgrade does nothing.
void UIPopupCharInfo::Reset(int charId) {
    UserChar* ch = UserManager::Instance().GetUserCharID(charId);
    m_cUserCharShown = ch;
    if (ch == nullptr) {
        return;
    }
    const TableManager& tables = TableManager::Instance();
    const TableCharInfo& info = ch->m_cTableCharInfo;
    if (m_cSlotChar != nullptr) {
        m_cSlotChar->Reset(ch, true);
        m_cSlotChar->ShowName(false);
    }
    // The character id doubles as the text id of its name, and the passive skill id as that of the
    // description.
    m_cParts.SetHeader(tables.GetText(kTextTitle), tables.GetText(info.m_nPassiveSkillID),
                       tables.GetText(charId), UtilityClass::GetStringRarity(info.m_eRarity),
                       UtilityClass::GetStringStatType(info.m_eStatType));
    const std::vector<CardSkillInfo*>& rows = m_cParts.GetRows();
    // The row index is cast to STAT_TYPE, so row 0 shows the stat with value 0 and so on.
    // Reordering the enum reorders the rows.
    for (size_t row = 0; row < rows.size(); ++row) {
        rows[row]->SetStatValue(static_cast<STAT_TYPE>(row), *ch);
    }
    if (ch->IsOwned()) {
        const bool top = ch->m_nDisplayLevel() >= GameDefine::m_nCardMaxLevel;
        m_cParts.ShowLevelUp(UtilityClass::ToString(GameDefine::m_fStatCollectionAttack),
                             PuzzleGauge::NextStep(*ch, info.m_eRarity), ch->m_nQuantity, top);
    } else {
        m_cParts.ShowGetDesc();
    }
    // Reset closes the bubble, so one left open for the previous character does not carry over.
    ShowTypeDesc(false);
    UIParts::SetText(m_textTypeDesc,
                     UtilityClass::StrFormat(tables.GetText(kTextTypeDesc),
                                             UtilityClass::GetStringStatType(info.m_eStatType)));
}

void UIPopupCharInfo::ShowTypeDesc(bool bShow) {
    UIParts::Show(m_btnTypeDesc, bShow);
}

void UIPopupCharInfo::OnClickEsc() {
    if (m_btnTypeDesc != nullptr && m_btnTypeDesc->activeSelf()) {
        ShowTypeDesc(false);
        return;
    }
    UIPopupBase::OnClickEsc();
}

// Passes the id rather than the pointer, because the routine can outlive this popup and looks the
// character up itself.
void UIPopupCharInfo::OnClickUpgrade() {
    if (m_cUserCharShown == nullptr) {
        return;
    }
    // On UIManager, so that the result shows even if this popup is closed during the write.
    UIManager::Instance().StartCoroutine(LevelUpRoutine(m_cUserCharShown->GetID()));
}

// Refuses in a fixed order, maximum level, then pieces, then gold, and shows just the first
// reason. For a step of 10 pieces and 500 gold, a player with 8 pieces and 100 gold reads about
// the pieces; one with exactly 10 and 500 passes.
Routine UIPopupCharInfo::LevelUpRoutine(int32_t nCharID) {
    UserManager& user = UserManager::Instance();
    UIManager& ui = UIManager::Instance();
    const TableManager& tables = TableManager::Instance();
    UserChar* ch = user.GetUserCharID(nCharID);
    if (ch == nullptr || !ch->IsOwned()) {
        co_return;
    }
    // A null step means there is no further level, so it must be ruled out before the cost is read
    // below.
    const TableLevelUPInfo* cost = PuzzleGauge::NextStep(*ch, ch->m_cTableCharInfo.m_eRarity);
    const UserData& data = user.GetUserData();
    if (cost == nullptr) {
        ui.ShowPopupOK(tables.GetText(kTextMaxLevel), nullptr);
        co_return;
    }
    if (ch->m_nQuantity < cost->m_nQuantity) {
        ui.ShowPopupOK(tables.GetText(kTextNotEnoughPieces), nullptr);
        co_return;
    }
    if (data.m_nGold < cost->m_nPrice) {
        ui.ShowPopupOK(tables.GetText(kTextNotEnoughGold), nullptr);
        co_return;
    }
    // The host pays the level with the pieces and the gold in one write. Refused, the level-up
    // is not shown as made; the restart popup is on its way.
    if (!(co_await DBManager::Instance().LevelUpChar(nCharID)).ok()) {
        co_return;
    }
    // Looked up again after the wait: the earlier pointer is not relied on, and the level read
    // below is the one after the write.
    ch = user.GetUserCharID(nCharID);
    if (ch == nullptr) {
        co_return;
    }
    user.GetUserStatCollection().Reset();
    // The reward record only carries the result to the popup: for a character now at display level
    // 6, m_nMax is 6, a level and not an amount.
    TableRewardInfo result;
    result.m_eRewardType = REWARD_TYPE::CHAR_PUZZLE_ID;
    result.m_nValue = nCharID;
    result.m_nMax = ch->m_nDisplayLevel();
    if (auto* popup = ObjectManager::Instance().LoadUI<UIPopupLevelUP>(GameDefine::m_strPathUIPopup)) {
        ui.AddPopupDic(UIPOPUP_TYPE::LevelUP, popup);
        popup->Reset(result);
    }
    // Without a lobby or a character page there is nothing to refresh, and the level-up stands all
    // the same.
    if (UILobby* lobby = ui.GetLobby()) {
        if (UILobbyChar* page = lobby->GetLobbyChar()) {
            page->RefreshCharInfo();
        }
    }
}

// Signs in before asking for the chosen character, then goes through Reset by id like a normal
// opening.
void UIPopupCharInfo::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::CharInfo, this);
    LobbySample::SignIn();
    if (const UserChar* ch = UserManager::Instance().GetUserChar()) {
        Reset(ch->GetID());
    }
}
