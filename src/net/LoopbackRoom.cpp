/*
 * Keeps raised events in one growing list and feeds them to PhotonManager from a read position, so
 * sending and receiving stay separate steps.
 */
#include "net/LoopbackRoom.h"

#include "net/PhotonManager.h"

void LoopbackRoom::Join(int32_t actor) {
    m_nActor = actor;
    // Starting at zero replays the whole cache, including events raised before this client joined.
    m_nDelivered = 0;
    PhotonManager::Instance().SetRoom(
        actor,
        [this, actor](uint8_t code, const std::vector<uint8_t>& content) { Raise(actor, code, content); });
}

void LoopbackRoom::Raise(int32_t sender, uint8_t code, std::any content) {
    m_listCache.push_back(EventData{code, sender, std::move(content)});
}

void LoopbackRoom::Raise(int32_t sender, const PhotonData& data) {
    Raise(sender, static_cast<uint8_t>(data.GetDataType()), data.GetSendData());
}

void LoopbackRoom::Deliver() {
    // Leaving the room (PhotonManager::Reset) ends the delivery.
    while (PhotonManager::Instance().GetMyUID() == m_nActor && m_nDelivered < m_listCache.size()) {
        PhotonManager::Instance().OnEvent(m_listCache[m_nDelivered++]);
    }
}
