#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/GameEnums.h"
#include "frame/MonoSingletonT.h"
#include "net/EventData.h"
#include "net/PhotonDataReceive.h"
#include "platform/engine/Routine.h"
#include "platform/services/RealtimeTypes.h"

class AuthClient;
class MatchScreens;
class PhotonData;
class RealtimeClient;

// The realtime connection: finds opponents by rating class, falls back to the computer opponent,
// makes and joins friend rooms, keeps the room for a rejoin once a battle runs, rejoins, raises
// every battle message as a room event and dispatches the received ones every frame.
//
// The simulator and the battle tests play in a room inside this process instead: SetRoom links
// it, Reset unlinks it.
class PhotonManager : public MonoSingletonT<PhotonManager> {
public:
    static constexpr const char* ELO_PROP_KEY = "C0";
    // Creations of a friend room that may fail before making one is given up.
    static constexpr int32_t m_nMakeRoomCountMax = 51;
    // Retries of a rejoin the service refuses because it still counts the old connection.
    static constexpr int32_t m_nReJoinRetryMax = 10;

    // Raises one event to every client of the room, the sender included.
    using RaiseEvent = std::function<void(uint8_t code, const std::vector<uint8_t>& content)>;

    PhotonManager();
    ~PhotonManager() override;

    // Connects as the game's signed-in account.
    void Init();
    // Connects as the account `auth` signs in as.
    void Init(AuthClient& auth);
    // Leaves the room (no rejoin possible) and disconnects.
    void Reset();
    void BattleEnd() { Reset(); }
    void SetClientUserID(const std::string& strUserID);
    void Send(const PhotonData& data);

    void Matching();
    void MatchingCancel();
    void MatchingComplete(bool bAIMode);
    // The battle has loaded: the room keeps a dropped player for m_nBattleRoomKeepTime seconds.
    void BattleStart();
    // This client's actor number in the room; -1 outside a room.
    int32_t GetMyUID() const;
    void StartTutorialBattle();
    void MakeFriendRoom();
    void JoinFriendRoom(const std::string& strRoomName);
    const std::string& GetServer() const { return m_strServer; }
    void ReJoinRoom(const std::string& strRoomName, int64_t nStartTime, BATTLE_TYPE eBattleType,
                    bool bAIMode);
    // The current room's name; empty outside a room.
    std::string GetRoomName() const;

    void Update() override;
    void OnApplicationPause(bool bPaused) override;

    // The lobby's screens, once they exist; null: none.
    void SetMatchScreens(MatchScreens* screens) { m_pScreens = screens; }

    // The room inside this process, as actor `nMyUID`.
    void SetRoom(int32_t nMyUID, RaiseEvent raiseEvent);
    void SetRoomName(const std::string& strRoomName) { m_strLinkRoomName = strRoomName; }
    // Seconds the room keeps a player who dropped; 0 until the battle starts.
    int32_t GetPlayerTTL() const { return m_nPlayerTTL; }
    // An event of the room inside this process.
    void OnEvent(const EventData& event);

    PhotonDataReceive& GetDataReceive() { return m_cDataReceive; }
    // Null before Init.
    RealtimeClient* GetClient() { return m_cClient.get(); }
    float GetAIMatchTime() const { return m_fAIMatchTime; }
    float GetAIMatchTimeMax() const { return m_fAIMatchTimeMax; }
    int32_t GetMakeRoomCount() const { return m_nMakeRoomCount; }
    int32_t GetReJoinCount() const { return m_nReJoinCount; }

    // The lobby filter of a rating class: who a player of that class meets.
    static std::string MakeSqlLobbyFilter(int32_t nClass);
    // The computer opponent's waiting time of a rating class, in seconds, bounds included.
    static void GetAIMatchTimeRange(int32_t nClass, float* pMin, float* pMax);

protected:
    void OnQuit() override;

private:
    Routine MatchingRoutine();
    Routine MatchingCompleteRoutine(bool bAIMode);
    Routine BattleStartTimeoutRoutine();
    Routine MakeFriendRoomRoutine();
    Routine JoinFriendRoomRoutine(std::string strRoomName);
    Routine TutorialBattleRoutine();
    Routine ReJoinRoomRoutine(std::string strRoomName);
    Routine ReJoinRetryRoutine();
    // Connects to the region; false when the connection cannot even start (then the player is told
    // as for a lost connection).
    bool Connect();
    // Connects and waits until the client is ready; *pReady is false when it could not connect or
    // disconnected instead.
    Routine ConnectAndWait(bool* pReady);
    bool CreateFriendRoom();
    void StopRoutine(Coroutine& routine);
    void StopAIMatchTimer();

    void OnStateChanged(ClientState eState);
    // Text 141; its OK rejoins a running battle or restarts the game.
    void OnConnectionLost();
    void OnEventReceived(const RealtimeEvent& event);
    void OnOperationResponse(const OperationResponse& response);
    void OnJoinResponse(const OperationResponse& response);
    void OnReJoinResponse(const OperationResponse& response);
    void OnCreateResponse(const OperationResponse& response);

    int32_t GetUserClass() const;
    void ShowPopupMatching(bool bShow);
    bool GetShowPopupMatching() const;
    static void ShowBlockNetwork(bool bShow);
    static void ShowPopupOK(int32_t nText, std::function<void()> onOK = nullptr);

    TypedLobby m_cLobby;
    std::unique_ptr<RealtimeClient> m_cClient;
    std::string m_strServer = "asia";
    PhotonDataReceive m_cDataReceive;
    EnterRoomParams m_cRatingRoomParams;
    OpJoinRandomRoomParams m_cJoinRandomParams;
    EnterRoomParams m_cFriendRoomParams;
    RaiseEventOptions m_cRaiseEventOptions;
    SendOptions m_cSendOptions;
    float m_fAIMatchTime = -1.0f;
    float m_fAIMatchTimeMax = -1.0f;
    int32_t m_nMakeRoomCount = 0;
    Coroutine m_cMatchingRoutine;
    Coroutine m_cBattleStartTimeoutRoutine;
    std::string m_strReJoinRoomName;
    int32_t m_nReJoinCount = 0;

    AuthClient* m_pAuth = nullptr;
    MatchScreens* m_pScreens = nullptr;
    int32_t m_nPlayerTTL = 0;
    int32_t m_nLinkUID = -1;
    RaiseEvent m_fnLinkRaise;
    std::string m_strLinkRoomName;
};
