/*
 * Moves a step counter forward and keeps an overlay in line with it. Init loads the overlay,
 * clears it and shows the first step; after that ShowNextUI moves on with a panel and NextStep
 * without one, both through Advance. Reset and EndTutorial both hand the overlay back, but only
 * EndTutorial clears the user's flag, which IsRunning needs along with a step other than NONE.
 */
#include "frame/TutorialManager.h"

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UITutorial.h"
#include "platform/engine/Log.h"

void TutorialManager::Init() {
    m_eTutorialStep = TUTORIAL_STEP::NONE;
    if (m_cUITutorial.get() == nullptr) {
        m_cUITutorial = ObjectManager::Instance().LoadUI<UITutorial>(GameDefine::m_strPathUICommon);
    }
    UITutorial* overlay = m_cUITutorial.get();
    if (overlay == nullptr) {
        Log::Error("TutorialManager: the overlay UI/Prefab/Common/UITutorial cannot be loaded");
        // The step stays NONE here, so IsRunning answers false and the battle is not held to
        // tutorial rules without an overlay.
        return;
    }
    overlay->gameObject()->SetActive(true);
    overlay->Reset();
    ShowNextUI();
}

void TutorialManager::Reset() {
    m_eTutorialStep = TUTORIAL_STEP::NONE;
    ReleaseOverlay();
}

void TutorialManager::ReleaseOverlay() {
    if (UITutorial* overlay = m_cUITutorial.get()) {
        ObjectManager::Instance().UnLoadUI(overlay->gameObject());
    }
    // Emptied so that the next Init loads an overlay instead of reusing the one handed back.
    m_cUITutorial = ObjectRef<UITutorial>();
}

void TutorialManager::Advance() {
    // The step only grows, and never past the end.
    if (m_eTutorialStep != TUTORIAL_STEP::END) {
        m_eTutorialStep = static_cast<TUTORIAL_STEP>(static_cast<int32_t>(m_eTutorialStep) + 1);
    }
}

void TutorialManager::ShowNextUI() {
    Advance();
    if (UITutorial* overlay = m_cUITutorial.get()) {
        overlay->ShowNextUI(m_eTutorialStep);
    }
}

bool TutorialManager::ShowNextUIAt(TUTORIAL_STEP eStep) {
    // A repeated call for a step already passed changes nothing, so it cannot skip the step after
    // it.
    if (!IsRunning() || m_eTutorialStep != eStep) {
        return false;
    }
    ShowNextUI();
    return true;
}

void TutorialManager::NextStep() {
    Advance();
}

bool TutorialManager::GetShowUI() const {
    const UITutorial* overlay = m_cUITutorial.get();
    return overlay != nullptr && overlay->GetShowUI();
}

bool TutorialManager::IsRunning() const {
    return m_eTutorialStep != TUTORIAL_STEP::NONE && UserManager::Instance().GetTutorial();
}

void TutorialManager::EndTutorial() {
    // IsRunning turns false here through the flag alone; the step keeps its last value.
    UserManager::Instance().GetUserData().m_bTutorial = false;
    ReleaseOverlay();
    // A refusal goes through the restart path; the next sign-in then starts the tutorial again.
    DBManager::Instance().EndTutorial();
}
