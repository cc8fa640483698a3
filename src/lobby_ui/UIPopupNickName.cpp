/*
 * Takes a nickname from the player and renames the account after a yes/no question. OnClickOK
 * checks the text, prices the rename and asks; Yes starts SetNickNameRoutine, which checks the
 * crystals again, waits for the database write, then resets the lobby's top bar, shows a message
 * and unloads the popup. Name and cost are fixed when the question opens and travel as copies. The
 * popup travels as an ObjectRef, since it may be gone before the routine ends.
 */
#include "lobby_ui/UIPopupNickName.h"

#include <utility>

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "economy/EconomyRules.h"
#include "economy/NickNameRule.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyTopInfo.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextNotEnoughCrystal = 49;
constexpr int kTextTitle = 51;
constexpr int kTextPlaceholder = 52;
constexpr int kTextRule = 55;
constexpr int kTextNoSpace = 56;
constexpr int kTextChanged = 57;
constexpr int kTextFree = 66;
constexpr int kTextAskPaid = 69;
constexpr int kTextAskFree = 70;
constexpr float kChangedSeconds = 2.0f;

// Skips a text that was not found.
void SetText(Text* text, int id) {
    if (text != nullptr) {
        text->text = TableManager::Instance().GetText(id);
    }
}
}  // namespace

void UIPopupNickName::Awake() {
    GameObject* root = gameObject();
    m_textTitle = FindChecked<Text>(root, "TextTitle");
    m_textDesc1 = FindChecked<Text>(root, "TextDesc1");
    m_textDesc2 = FindChecked<Text>(root, "TextDesc2");
    m_inputNickName = FindChecked<InputField>(root, "InputField");
    m_textPlaceholder = FindChecked<Text>(root, "InputField/Placeholder");
    m_goOKText = FindChecked(root, "InputField/BtnOK/Text");
    m_goOKCrystal = FindChecked(root, "InputField/BtnOK/IconCrystal");
    WireButton(root, "Esc", [this] { OnClickEsc(); });
    WireButton(root, "InputField/BtnOK", [this] { OnClickOK(); });
    // The price is a constant, so it is written once here; Reset only chooses between the crystal
    // icon and the free label.
    if (auto* cost = FindChecked<Text>(root, "InputField/BtnOK/IconCrystal/Num")) {
        cost->text = std::to_string(EconomyRules::kRenameCost);
    }
}

// An account still carrying GameDefine::m_strNoNickname counts as unnamed and pays 0; with another
// name it pays kRenameCost. Reset and OnClickOK both ask here, so the button and the price asked
// follow one rule.
int64_t UIPopupNickName::GetRenameCost() {
    const bool named = UserManager::Instance().GetUserData().GetNickName() != GameDefine::m_strNoNickname;
    return named ? EconomyRules::kRenameCost : 0;
}

void UIPopupNickName::Reset() {
    SetText(m_textTitle, kTextTitle);
    SetText(m_textDesc1, kTextRule);
    SetText(m_textDesc2, kTextNoSpace);
    SetText(m_textPlaceholder, kTextPlaceholder);
    if (m_goOKText != nullptr) {
        SetText(m_goOKText->GetComponent<Text>(), kTextFree);
    }
    if (m_inputNickName != nullptr) {
        // Clears what was typed before without raising the field's change event.
        m_inputNickName->SetTextWithoutNotify("");
    }
    // Exactly one of the label and the crystal icon is active, depending on the cost.
    const bool free = GetRenameCost() == 0;
    if (m_goOKText != nullptr) {
        m_goOKText->SetActive(free);
    }
    if (m_goOKCrystal != nullptr) {
        m_goOKCrystal->SetActive(!free);
    }
}

void UIPopupNickName::OnClickOK() {
    UIManager& ui = UIManager::Instance();
    const TableManager& tables = TableManager::Instance();
    const std::string name = m_inputNickName != nullptr ? m_inputNickName->text() : std::string();
    const UserData& data = UserManager::Instance().GetUserData();
    // A non-zero result is the text id of the refusal; 0 lets the name through. A missing input
    // field counts as an empty name and takes the same check.
    if (const int32_t refusal = NickNameRule::Check(name, data.GetNickName(), SystemLanguage::IsKorean())) {
        ui.ShowPopupOK(tables.GetText(refusal), nullptr);
        return;
    }
    const int64_t cost = GetRenameCost();
    // Having exactly the cost is enough, and a free first name passes with 0 crystals.
    if (data.m_nCrystal < cost) {
        ui.ShowPopupOK(tables.GetText(kTextNotEnoughCrystal), nullptr);
        return;
    }
    // The question can outlast this popup, so the action captures copies and an ObjectRef, not
    // `this`.
    ui.ShowPopupYesNo(tables.GetText(cost == 0 ? kTextAskFree : kTextAskPaid),
                      [shown = ObjectRef<UIPopupNickName>(this), name, cost] {
                          UIManager::Instance().StartCoroutine(SetNickNameRoutine(shown, name, cost));
                      });
}

// The parameters are taken by value because a coroutine keeps its own copies across co_await;
// references could dangle once the action that started it is destroyed.
Routine UIPopupNickName::SetNickNameRoutine(ObjectRef<UIPopupNickName> shown, std::string strName,
                                            int64_t nCost) {
    // The crystals may have gone while the question was open.
    if (UserManager::Instance().GetUserData().m_nCrystal < nCost) {
        UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(kTextNotEnoughCrystal), nullptr);
        co_return;
    }
    // The host takes the crystals the rename costs. A refusal restarts the game; the popup then
    // stays as it is.
    if (!(co_await DBManager::Instance().SetNickName(strName)).ok()) {
        co_return;
    }
    UIManager& ui = UIManager::Instance();
    if (UILobby* lobby = ui.GetLobby(); lobby != nullptr && lobby->GetLobbyTopInfo() != nullptr) {
        lobby->GetLobbyTopInfo()->Reset();
    }
    ui.ShowMessage(TableManager::Instance().GetText(kTextChanged), kChangedSeconds);
    // Null if the popup was closed during the write; then there is nothing left to unload.
    if (UIPopupNickName* open = shown.get()) {
        ObjectManager::Instance().UnLoadUI(open->gameObject());
    }
}

// The sign-in precedes Reset, which reads the user's current name to choose between the free label
// and the price.
void UIPopupNickName::Showcase() {
    LobbySample::SignIn();
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::NickName, this);
    Reset();
}
