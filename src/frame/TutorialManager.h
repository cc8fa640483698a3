#pragma once

#include "frame/GameEnums.h"
#include "frame/SingletonT.h"
#include "platform/engine/GameObject.h"

class UITutorial;

// The first battle of a new user, led step by step: holds the current step and the overlay that
// shows one panel per step. The battle rules ask IsRunning and advance the steps they reach.
class TutorialManager : public SingletonT<TutorialManager> {
public:
    // After sign-in, for a user who has not finished the tutorial: the first panel shows.
    void Init();
    // The restart path: no tutorial and no overlay until the next sign-in starts one.
    void Reset();
    // The next step, with its panel.
    void ShowNextUI();
    // The next step with its panel when the running tutorial is at `eStep`; false otherwise.
    bool ShowNextUIAt(TUTORIAL_STEP eStep);
    // The next step, without a panel.
    void NextStep();
    TUTORIAL_STEP GetTutorialStep() const { return m_eTutorialStep; }
    bool IsStep(TUTORIAL_STEP eStep) const { return m_eTutorialStep == eStep; }
    // A panel is shown: the battle waits.
    bool GetShowUI() const;
    // The battle plays by the tutorial's rules: the user has not finished it and it has begun.
    bool IsRunning() const;
    // The user's tutorial flag is cleared and saved; the overlay goes back.
    void EndTutorial();

private:
    friend class SingletonT<TutorialManager>;
    TutorialManager() = default;

    void Advance();
    // The overlay goes back to its pool.
    void ReleaseOverlay();

    TUTORIAL_STEP m_eTutorialStep = TUTORIAL_STEP::NONE;
    ObjectRef<UITutorial> m_cUITutorial;
};
