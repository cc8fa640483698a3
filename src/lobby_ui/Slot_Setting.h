#pragma once

#include <cstdint>

#include "lobby_ui/CardBase.h"
#include "platform/engine/Vector.h"

// One of the eight places of the shown deck: the card at that position with its level, grown
// while a dragged card is over it.
class Slot_Setting : public CardBase {
public:
    // `index` is the deck position, 0 to 7.
    void Init(int32_t index);
    void Reset(UserCard* card) override;
    void SetScaleUp(bool scaleUp);

    int32_t GetIndex() const { return m_nIndex; }
    bool GetScaleUp() const { return m_bScaleUp; }

private:
    using CardBase::Init;
    // The deck slot shows its level on the card itself.
    void BindLevel();

    int32_t m_nIndex = 0;
    bool m_bScaleUp = false;
    Vector3 m_vecScale{1, 1, 1};
    // "Image/Level": "Lv. {level}".
    Text* m_textLevel = nullptr;
};
