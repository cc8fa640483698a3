/*
 * Asks the player to accept the terms before going on. Awake finds the texts and wires two
 * buttons, and Reset fills in the labels. One button opens the terms page and leaves the popup
 * open; the other stores the acceptance, removes the popup and restarts the game.
 */
#include "lobby_ui/UIPopupTerms.h"

#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/OptionManager.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/WebPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextTitle = 137;
constexpr int kTextTerms = 138;
constexpr int kTextOK = 139;
}  // namespace

void UIPopupTerms::Awake() {
    GameObject* root = gameObject();
    m_textTitle = FindChecked<Text>(root, "TextTitle");
    m_textTerms = FindChecked<Text>(root, "BtnTerms/Text");
    m_textOK = FindChecked<Text>(root, "BtnOK/Image/Text");
    if (auto* terms = FindChecked<Button>(root, "BtnTerms")) {
        terms->onClick.AddListener([this] { OnClickTerms(); });
    }
    if (auto* ok = FindChecked<Button>(root, "BtnOK")) {
        ok->onClick.AddListener([this] { OnClickOK(); });
    }
}

void UIPopupTerms::Reset() {
    const TableManager& tables = TableManager::Instance();
    if (m_textTitle != nullptr) {
        m_textTitle->text = tables.GetText(kTextTitle);
    }
    if (m_textTerms != nullptr) {
        m_textTerms->text = tables.GetText(kTextTerms);
    }
    if (m_textOK != nullptr) {
        m_textOK->text = tables.GetText(kTextOK);
    }
}

void UIPopupTerms::OnClickTerms() {
    WebPage::Open(GameDefine::m_strTerms);
}

void UIPopupTerms::OnClickOK() {
    // The acceptance is set first, so it already stands when the restart begins.
    OptionManager::Instance().SetTerms(true);
    // Nothing after this line may use a member, as the popup is being removed; the restart goes
    // through GameManager alone.
    ObjectManager::Instance().UnLoadUI(gameObject());
    GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
}

void UIPopupTerms::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::Terms, this);
    Reset();
}
