/*
 * Lists the player's characters and shows one of them in the middle with its model, pieces and
 * stats. Reset fills the list and loads the chosen character; LoadChar swaps the model and then
 * calls ResetCharInfo for the texts. m_nShowCharID remembers who is shown, and both the detail
 * popup and RefreshCharInfo work from it. Awake has to run first, since it finds the widgets that
 * the other methods fill.
 */
#include "lobby_ui/UILobbyChar.h"

#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/Slot_Char.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyBattle.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupCharInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextInfo = 25;
// The list's slots are made from the same template as the hidden one in the list.
const std::string kSlotCharTemplate = GameDefine::m_strPathUILobby + "/Widget/Slot_Char";
}  // namespace

void UILobbyChar::Awake() {
    GameObject* root = gameObject();
    m_trCharModel = FindChecked(root, "Mid/Chr/Character/Prefab");
    m_trSlotContent = FindChecked(root, "Scroll View/Viewport/Content");
    m_goSlotCharTemplate = FindChecked(root, "Scroll View/Viewport/Content/Slot_Char");
    // Hidden because it sits in the same list as the real slots and would show up as one more
    // character.
    if (m_goSlotCharTemplate != nullptr) {
        m_goSlotCharTemplate->SetActive(false);
    }
    m_textCharName = FindChecked<Text>(root, "Mid/Chr/Chr_Name/Text");
    m_cPuzzle.Find(root, "Mid/EXP/Count/Num", "Mid/EXP/Bar", "Mid/EXP/Num", "Mid/EXP/LevelUP");
    m_textAbility = FindChecked<Text>(root, "Mid/Chr/Ability/Text");
    m_textBtnInfo = FindChecked<Text>(root, "Mid/EXP/BtnInfo/Image/2");
    m_cStatView.Find(FindChecked(root, "Mid/Chr/Stat"));
    if (auto* info = FindChecked<Button>(root, "Mid/EXP/BtnInfo")) {
        info->onClick.AddListener([this] { OnClickInfo(); });
    }
}

// Without a chosen character only the list is filled, and the middle area stays as it was.
void UILobbyChar::Reset() {
    ResetSlots();
    if (const UserChar* chosen = UserManager::Instance().GetUserChar()) {
        LoadChar(chosen->GetID());
    }
}

// The slot at index i shows the collection's character at index i. Slots from an earlier call are
// refilled, and new ones are made only past the end of the list. If one can't be made the loop
// stops, leaving the slots before it filled.
void UILobbyChar::ResetSlots() {
    size_t i = 0;
    for (const auto& [id, ch] : UserManager::Instance().GetUserCharDic()) {
        if (i == m_listSlotChar.size()) {
            if (m_trSlotContent == nullptr) {
                break;
            }
            GameObject* copy = Resources::Instantiate(kSlotCharTemplate, m_trSlotContent);
            if (copy == nullptr) {
                break;
            }
            copy->rectTransform().localScale = Vector3{1, 1, 1};
            // Named by its character, so that each can be told apart (and tapped by a script).
            copy->SetName(UtilityClass::StrFormat("Slot_Char_{0}", id));
            copy->SetActive(true);
            Slot_Char* slot = copy->GetComponent<Slot_Char>();
            // A copy without a Slot_Char gets one added, so that each copy has its entry and the
            // index stays in step with the characters.
            m_listSlotChar.push_back(slot != nullptr ? slot : copy->AddComponent<Slot_Char>());
        }
        m_listSlotChar[i]->Reset(ch.get(), false);
        ++i;
    }
}

// The old model goes first, so the page holds one at a time. The texts are updated even when no
// model could be loaded.
void UILobbyChar::LoadChar(int charId) {
    UnloadChar();
    GameObject* model = ObjectManager::Instance().LoadChar(charId, true, false);
    if (model != nullptr && m_trCharModel != nullptr) {
        model->SetParent(m_trCharModel);
        // Position and scale are relative to the parent, so they are set after SetParent.
        model->rectTransform().SetLocalPosition(Vector3{0, 0, 0});
        model->rectTransform().localScale = Vector3{1, 1, 1};
        model->SetActive(true);
        m_goCharModel = model;
    }
    ResetCharInfo(charId);
}

void UILobbyChar::UnloadChar() {
    if (GameObject* model = m_goCharModel.get()) {
        ObjectManager::Instance().UnLoadChar(model);
    }
    // Cleared so that a second call finds no model to hand back.
    m_goCharModel = GameObjectRef();
}

// An unknown ID returns before m_nShowCharID changes, so the page goes on naming the character it
// really shows.
void UILobbyChar::ResetCharInfo(int charId) {
    const UserChar* ch = UserManager::Instance().GetUserCharID(charId);
    if (ch == nullptr) {
        return;
    }
    m_nShowCharID = charId;
    if (m_textCharName != nullptr) {
        // A character's ID is also the ID of its name in the text table.
        m_textCharName->text = TableManager::Instance().GetText(charId);
    }
    m_cPuzzle.Show(*ch, ch->m_cTableCharInfo.m_eRarity);
    if (m_textBtnInfo != nullptr) {
        m_textBtnInfo->text = TableManager::Instance().GetText(kTextInfo);
    }
    if (m_textAbility != nullptr) {
        m_textAbility->text = CharStatView::GetAbilityText();
    }
    m_cStatView.Show(*ch);
}

// Redraws numbers and texts but keeps the loaded model, since the character is still the same one.
// With no lobby there is no battle page to tell.
void UILobbyChar::RefreshCharInfo() {
    UILobby* lobby = UIManager::Instance().GetLobby();
    if (UILobbyBattle* battle = lobby != nullptr ? lobby->GetLobbyBattle() : nullptr) {
        battle->ResetCharInfo();
    }
    ResetCharInfo(m_nShowCharID);
    ResetSlots();
    if (UIPopupCharInfo* popup = GetPopupCharInfo()) {
        popup->Reset(m_nShowCharID);
    }
}

void UILobbyChar::OnClickInfo() {
    auto* popup = ObjectManager::Instance().LoadUI<UIPopupCharInfo>(GameDefine::m_strPathUIPopup);
    if (popup == nullptr) {
        return;
    }
    // Kept so that RefreshCharInfo can reach the popup through GetPopupCharInfo while it is open.
    m_cPopupCharInfo = ObjectRef<UIPopupCharInfo>(popup);
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::CharInfo, popup);
    popup->Reset(m_nShowCharID);
}

bool UILobbyChar::InLobby() const {
    UILobby* lobby = UIManager::Instance().GetLobby();
    return lobby != nullptr && lobby->GetLobbyChar() == this;
}

// Alone; inside the lobby, the lobby's sample fills it.
void UILobbyChar::Showcase() {
    if (!InLobby()) {
        LobbySample::SignIn();
        Reset();
    }
}

UIPopupCharInfo* UILobbyChar::GetPopupCharInfo() const {
    UIPopupCharInfo* popup = m_cPopupCharInfo.get();
    return popup != nullptr && popup->gameObject()->activeSelf() ? popup : nullptr;
}
