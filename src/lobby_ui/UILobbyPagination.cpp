/*
 * Animates the lobby's tabs and sets their titles. Awake makes one entry per child, in child
 * order, and wires its toggle. A toggle change starts the on or off animation, and Update moves
 * the entry to the matching idle state when that has finished.
 */
#include "lobby_ui/UILobbyPagination.h"

#include "frame/GameDefine.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextShop = 126;
constexpr int kTextBattle = 127;
constexpr int kTextCard = 128;
constexpr int kTextChar = 129;
// The tab shown as current when the lobby opens.
constexpr size_t kStartTab = 1;

void SetText(Text* text, int id) {
    if (text != nullptr) {
        text->text = TableManager::Instance().GetText(id);
    }
}
}  // namespace

void UILobbyPagination::Awake() {
    GameObject* root = gameObject();
    m_listPaginationInfo.clear();
    m_listPaginationInfo.reserve(static_cast<size_t>(root->childCount()));
    for (int i = 0; i < root->childCount(); ++i) {
        GameObject* tab = root->GetChild(i);
        // A child without a Toggle still gets an entry, so the index stays the child's place,
        // which kStartTab relies on.
        m_listPaginationInfo.emplace_back(tab->GetComponent<Toggle>(), tab->GetComponent<Animator>());
    }
    // Wired in a second loop because the listeners hold references into the list. Adding entries
    // after this could move them and leave those references dangling.
    for (PaginationInfo& info : m_listPaginationInfo) {
        if (info.m_cToggle != nullptr) {
            info.m_cToggle->onValueChanged.AddListener(
                [this, &info](bool on) { OnToggleValueChanged(info, on); });
        }
    }
    m_imgShopNoti = FindChecked(root, "Shop/Image/2/ImgNoti");
    m_textShopTitle = FindChecked<Text>(root, "Shop/Title/Text");
    m_textBattleTitle = FindChecked<Text>(root, "Battle/Title/Text");
    m_textCardTitle = FindChecked<Text>(root, "Card/Title/Text");
    m_textCharTitle = FindChecked<Text>(root, "Char/Title/Text");
}

// Goes straight to the idle states, so opening the lobby plays no switching animation. The second
// child starts as the current tab.
void UILobbyPagination::Reset() {
    SetText(m_textShopTitle, kTextShop);
    SetText(m_textBattleTitle, kTextBattle);
    SetText(m_textCardTitle, kTextCard);
    SetText(m_textCharTitle, kTextChar);
    for (size_t i = 0; i < m_listPaginationInfo.size(); ++i) {
        m_listPaginationInfo[i].SetState(i == kStartTab ? PAGINATION_STATE::ON_IDLE
                                                        : PAGINATION_STATE::OFF_IDLE);
    }
}

void UILobbyPagination::OnToggleValueChanged(PaginationInfo& info, bool bOn) {
    info.SetState(bOn ? PAGINATION_STATE::ON : PAGINATION_STATE::OFF);
}

void UILobbyPagination::ShowShopNoti(bool bShow) {
    if (m_imgShopNoti != nullptr) {
        m_imgShopNoti->SetActive(bShow);
    }
}

// The state is checked along with the clip, so a tab switched off halfway through its on animation
// waits for the off clip instead.
void UILobbyPagination::Update() {
    for (PaginationInfo& info : m_listPaginationInfo) {
        if (info.m_eState == PAGINATION_STATE::ON && info.Finished(GameDefine::m_strPaginationOn)) {
            info.SetState(PAGINATION_STATE::ON_IDLE);
        } else if (info.m_eState == PAGINATION_STATE::OFF && info.Finished(GameDefine::m_strPaginationOff)) {
            info.SetState(PAGINATION_STATE::OFF_IDLE);
        }
    }
}
