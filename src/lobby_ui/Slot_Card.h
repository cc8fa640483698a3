#pragma once

#include "frame/GameEnums.h"
#include "lobby_ui/CardBase.h"

class Animator;
class OnClickButton;

// A card of the owned grid, and the same picture where one card is shown large: the expanded
// overlay, the card being placed into the deck and the card of the detail popup. Expanding
// shows its name and its Info and Use buttons.
class Slot_Card : public CardBase {
public:
    void Init() override;
    void Reset(UserCard* card) override;
    // The pieces row and the animation that moves it.
    void ShowPuzzle(bool show);
    void ShowName(bool show);

    SLOT_CARD_STATE GetState() const { return m_eState; }
    // Sets the state and plays its animation state, when the template has an animator.
    void SetState(SLOT_CARD_STATE state, const char* animation);
    // Whether the animation state `name` plays and has reached its end.
    bool IsAnimationDone(const char* name) const;
    // The press feel of the card's button, as a tap gives it.
    void PlayClickEffect();

private:
    SLOT_CARD_STATE m_eState = SLOT_CARD_STATE::SHORT_IDLE;
    Animator* m_cAnimator = nullptr;
    OnClickButton* m_cOnClickButton = nullptr;
    bool m_bInit = false;
};
