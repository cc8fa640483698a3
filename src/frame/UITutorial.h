#pragma once

#include <map>

#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Text;

// The tutorial's overlay: one panel per step, found by the step's number, each with its text and
// the button that does the step's action on the player's behalf. A shown panel covers the screen,
// so its button is the only thing the player can tap.
class UITutorial : public Component, public IShowcase {
public:
    static constexpr int32_t kTextFirst = 70001;

    void Awake() override;
    // The step that buys the first card, as a new player sees it.
    void Showcase() override;

    // No panel; the labels, in step order, get their texts.
    void Reset();
    void HidePanels();
    // The panel of `eStep` alone.
    void ShowNextUI(TUTORIAL_STEP eStep);
    bool GetShowUI() const { return m_bShowUI; }
    // The button of `eStep`'s panel: acts only while that panel is up at the current step.
    void OnClickStep(TUTORIAL_STEP eStep);
    GameObject* GetStepPanel(TUTORIAL_STEP eStep) const;

private:
    bool m_bShowUI = true;
    std::map<TUTORIAL_STEP, GameObject*> m_dicStepPanel;
    std::map<TUTORIAL_STEP, Text*> m_dicStepText;
    // The labels of the buttons that only go on ("OK", and "Battle" at the start).
    std::map<TUTORIAL_STEP, Text*> m_dicStepButtonText;
};
