#include "lobby_ui/Slot_CardNoHave.h"

void Slot_CardNoHave::Init() {
    if (m_bInit) {
        return;
    }
    m_bInit = true;
    CardBase::Init();
    m_bMiniIcon = true;
}

void Slot_CardNoHave::Reset(UserCard* card) {
    Init();
    CardBase::Reset(card);
}
