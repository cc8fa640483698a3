#pragma once

#include "lobby_ui/CardBase.h"

// A card of the not-owned grid: a tap opens its detail popup.
class Slot_CardNoHave : public CardBase {
public:
    void Init() override;
    void Reset(UserCard* card) override;

protected:
    int32_t ShowcaseCardID() const override;

private:
    bool m_bInit = false;
};
