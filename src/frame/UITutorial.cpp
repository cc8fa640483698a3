/*
 * Shows one tutorial panel at a time and turns a tap on its button into the matching battle
 * action. Awake collects the panels, buttons and labels by step number, Reset fills in the texts,
 * and ShowNextUI is called by TutorialManager with the step to show. OnClickStep hides the panel
 * and either moves TutorialManager on or leaves the step as it is for the battle to advance. While
 * m_bShowUI is set, the battle waits.
 */
#include "frame/UITutorial.h"

#include <string>

#include "battle/BattleManager.h"
#include "frame/TutorialManager.h"
#include "net/PhotonManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {

constexpr int32_t kTextOK = 53;
constexpr int32_t kTextBattle = 127;

// The HP card is offered in place 0, the attack card in places 1 and 2.
int32_t ShopPlaceOf(TUTORIAL_STEP eStep) {
    switch (eStep) {
        case TUTORIAL_STEP::BUY_SHOP_ATTACK_1:
            return 1;
        case TUTORIAL_STEP::BUY_SHOP_ATTACK_2:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

void UITutorial::Awake() {
    GameObject* root = gameObject();
    // Every part is optional: a step without a panel shows nothing and the battle keeps waiting.
    for (int32_t n = static_cast<int32_t>(TUTORIAL_STEP::BATTLE_START);
         n <= static_cast<int32_t>(TUTORIAL_STEP::END); ++n) {
        const auto eStep = static_cast<TUTORIAL_STEP>(n);
        // Child names are the step's number, so step 3 looks for "3", "3/Btn", "3/Text" and
        // "3/Btn/Image/Text". Renumbering TUTORIAL_STEP would tie the panels to other steps.
        const std::string number = std::to_string(n);
        if (GameObject* panel = root->Find(number)) {
            m_dicStepPanel[eStep] = panel;
        }
        if (GameObject* button = root->Find(number + "/Btn")) {
            if (auto* click = button->GetComponent<Button>()) {
                // The step is captured by value, so each button keeps its own after the loop has
                // moved on.
                click->onClick.AddListener([this, eStep] { OnClickStep(eStep); });
            }
        }
        if (GameObject* label = root->Find(number + "/Text")) {
            if (auto* text = label->GetComponent<Text>()) {
                m_dicStepText[eStep] = text;
            }
        }
        if (GameObject* label = root->Find(number + "/Btn/Image/Text")) {
            if (auto* text = label->GetComponent<Text>()) {
                m_dicStepButtonText[eStep] = text;
            }
        }
    }
    if (GameObject* skip = root->Find("BtnDebugSkip")) {
        skip->SetActive(false);
    }
}

void UITutorial::Reset() {
    m_bShowUI = false;
    int32_t nText = kTextFirst;
    // The map runs in step order and the number rises once per label found, not per step. If steps
    // 1, 2 and 4 have labels, step 4 gets 70003; adding a label to step 3 would shift it to 70004.
    for (const auto& [eStep, text] : m_dicStepText) {
        text->text = TableManager::Instance().GetText(nText++);
    }
    for (const auto& [eStep, text] : m_dicStepButtonText) {
        text->text =
            TableManager::Instance().GetText(eStep == TUTORIAL_STEP::BATTLE_START ? kTextBattle : kTextOK);
    }
}

void UITutorial::HidePanels() {
    for (const auto& [eStep, panel] : m_dicStepPanel) {
        panel->SetActive(false);
    }
    m_bShowUI = false;
}

void UITutorial::ShowNextUI(TUTORIAL_STEP eStep) {
    HidePanels();
    // Set after HidePanels, which clears the flag. It is set even when the step has no panel.
    m_bShowUI = true;
    if (GameObject* panel = GetStepPanel(eStep)) {
        panel->SetActive(true);
    }
}

GameObject* UITutorial::GetStepPanel(TUTORIAL_STEP eStep) const {
    const auto found = m_dicStepPanel.find(eStep);
    return found != m_dicStepPanel.end() ? found->second : nullptr;
}

void UITutorial::OnClickStep(TUTORIAL_STEP eStep) {
    TutorialManager& tutorial = TutorialManager::Instance();
    // A late tap on a panel that is going away must not do the next step's action.
    if (!m_bShowUI || eStep != tutorial.GetTutorialStep()) {
        return;
    }
    Player& player = BattleManager::Instance().GetPlayer();
    switch (eStep) {
        case TUTORIAL_STEP::BATTLE_START:
            HidePanels();
            // The step is not advanced in this case.
            PhotonManager::Instance().StartTutorialBattle();
            break;
        case TUTORIAL_STEP::ATTACK_GAUGE_START:
            HidePanels();
            tutorial.NextStep();
            break;
        case TUTORIAL_STEP::ATTACK_GAUGE_FULL_DESC:
            player.UseNormalAttack();
            HidePanels();
            // Moves on without a panel, so GetShowUI stays false and the battle can run until a
            // later step shows one.
            tutorial.NextStep();
            break;
        case TUTORIAL_STEP::SP_UP:
            // The turn end the attack held back.
            player.NormalAttackEnd();
            HidePanels();
            break;
        case TUTORIAL_STEP::BUY_SHOP_HP:
        case TUTORIAL_STEP::BUY_SHOP_ATTACK_1:
        case TUTORIAL_STEP::BUY_SHOP_ATTACK_2:
            player.OnClickCardItem(BATTLE_CARD_UI_TYPE::SHOP, ShopPlaceOf(eStep));
            HidePanels();
            // Comes after HidePanels; the other way round, the new panel would be hidden at once.
            tutorial.ShowNextUI();
            break;
        case TUTORIAL_STEP::USE_CARD_HP:
        case TUTORIAL_STEP::USE_CARD_ATTACK_3:
            // Uses the card in inventory place 0. The step is left alone here, unlike after a
            // purchase.
            player.OnClickCardItem(BATTLE_CARD_UI_TYPE::INVEN, 0);
            HidePanels();
            break;
        // These panels only explain: a tap performs no battle action and goes straight to the next
        // panel.
        case TUTORIAL_STEP::MAX_HP_UP:
        case TUTORIAL_STEP::USE_CARD_ATTACK_1:
        case TUTORIAL_STEP::USE_CARD_ATTACK_2:
            HidePanels();
            tutorial.ShowNextUI();
            break;
        case TUTORIAL_STEP::END:
            HidePanels();
            // Gives this overlay back to the pool, so the panels are hidden beforehand.
            tutorial.EndTutorial();
            break;
        default:
            // Steps the battle itself ends.
            break;
    }
}

void UITutorial::Showcase() {
    // Fills in the labels and clears the shown flag, so it has to precede ShowNextUI.
    // TutorialManager's step is not moved, and a tap on the displayed button therefore does
    // nothing unless the tutorial happens to be at this step.
    Reset();
    ShowNextUI(TUTORIAL_STEP::BUY_SHOP_HP);
}
