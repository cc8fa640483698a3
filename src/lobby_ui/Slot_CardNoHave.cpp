/*
 * Sets up the base card once, with the mini icon, and names the sample's missing card as its
 * showcase.
 */
#include "lobby_ui/Slot_CardNoHave.h"

#include "lobby_ui/LobbySample.h"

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

int32_t Slot_CardNoHave::ShowcaseCardID() const {
    return LobbySample::kMissingCardID;
}
