/*
 * Shows a battle's loading progress as a number and a bar. Reset opens the screen at zero with the
 * background that fits a normal start or a rejoin. Callers then raise or set the value, both ways
 * ending in SetLoadingPersent, and LoadComplete gives the screen back.
 */
#include "battle_ui/UIBattleLoading.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr int32_t kFull = 100;
constexpr int32_t kShowcasePersent = 62;
}  // namespace

void UIBattleLoading::Awake() {
    GameObject* root = gameObject();
    m_textPersent = FindChecked<Text>(root, "Text");
    m_imgBar = FindChecked<Image>(root, "LoadingBar/Background");
    m_goBg = FindChecked(root, "Background/Bg");
    m_goBgReJoin = FindChecked(root, "Background/Bg2");
}

// Picks one of two backgrounds by the rejoin flag, so that flag must be set before this runs.
void UIBattleLoading::Reset() {
    gameObject()->SetActive(true);
    UIManager::Instance().SetPopupParent(gameObject());
    const bool rejoin = BattleManager::Instance().GetReJoin();
    if (m_goBg != nullptr) {
        m_goBg->SetActive(!rejoin);
    }
    if (m_goBgReJoin != nullptr) {
        m_goBgReJoin->SetActive(rejoin);
    }
    SetLoadingPersent(0);
}

void UIBattleLoading::SetLoadingPersent(int32_t nPersent) {
    // Capped at 100: 95 plus 10 shows 100%, and the bar stops at 1.0.
    m_nLoadingPersent = std::min(nPersent, kFull);
    if (m_textPersent != nullptr) {
        m_textPersent->text = UtilityClass::StrFormat("{0}%", m_nLoadingPersent);
    }
    if (m_imgBar != nullptr) {
        m_imgBar->SetFillAmount(static_cast<float>(m_nLoadingPersent) * 0.01f);
    }
}

void UIBattleLoading::AddLoadingPersent(int32_t nPersent) {
    // At 100 further steps are ignored.
    if (m_nLoadingPersent < kFull) {
        SetLoadingPersent(m_nLoadingPersent + nPersent);
    }
}

void UIBattleLoading::LoadComplete() {
    // An inactive screen is not unloaded.
    if (gameObject()->activeSelf()) {
        ObjectManager::Instance().UnLoadUI(gameObject());
    }
}

void UIBattleLoading::Showcase() {
    Reset();
    SetLoadingPersent(kShowcasePersent);
}
