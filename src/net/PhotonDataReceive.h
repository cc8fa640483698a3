#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "net/EventData.h"
#include "net/PhotonDataInfo.h"

class Player;

// The received battle messages: one queue in arrival order, dispatched once per frame in three
// passes bound to the battle state. A message its pass may not handle yet keeps its place.
class PhotonDataReceive {
public:
    void Init() {}
    void Reset();
    void OnRecieve(const EventData& event);
    void OnUpdate();

    const std::vector<PhotonDataInfo>& GetReceiveData() const { return m_listReceiveData; }
    // The fighters received so far, in arrival order: the list the battle is loaded with.
    const std::vector<ProtoBattleUser>& GetBattleUser() const { return m_listBattleUser; }

private:
    void UpdateLoad();
    void UpdateBattle();
    void UpdateEnd();
    // Walks the queue from first to last, reading its length afresh at every step, and records
    // the positions `handle` reports handled. Battle code that `handle` calls may reset the queue
    // (a restart, the end of the battle); the walk then stops, so no pass reads past it.
    template <class Handle>
    void WalkQueue(Handle&& handle);
    // One message of each pass; false leaves it queued.
    bool DispatchLoad(const PhotonDataInfo& info);
    bool DispatchBattle(PhotonDataInfo& info);
    bool DispatchUseCard(PhotonDataInfo& info);
    bool DispatchEnd(size_t nIndex);
    void RemoveHandled();

    template <class T>
    std::optional<T> Parse(const PhotonDataInfo& info) const;
    // The fighter a message names; nullptr (with the drop logged) when it is in neither slot.
    Player* FindFighter(const PhotonDataInfo& info, int32_t nUID) const;

    std::vector<PhotonDataInfo> m_listReceiveData;
    std::vector<ProtoBattleUser> m_listBattleUser;
    std::vector<int32_t> m_listRemoveIndex;
    // Counts resets, so a pass notices one made by the battle code it called.
    uint64_t m_nResetCount = 0;
};
