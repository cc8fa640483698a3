/*
 * Runs the connection to the realtime service and the way into a battle room: rating match, friend
 * room, tutorial and rejoin. Each way is a coroutine that connects, waits until the client is
 * ready and sends a room request; the outcome comes back through the client's callbacks.
 * MatchingComplete then closes the room and announces this client's fighter. Update has to run
 * each frame, since it services the client, applies received battle messages and counts down to
 * the computer opponent. Reset leaves the room and clears the connection state, and is also the
 * way out after a failure.
 */
#include "net/PhotonManager.h"

#include <utility>

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "net/MatchScreens.h"
#include "net/PhotonData.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/services/AuthClient.h"
#include "platform/services/RealtimeClient.h"
#include "tables/TableManager.h"

namespace {

// Friend rooms are named by a number a player can read out to a friend.
constexpr int32_t kFriendRoomNumberMin = 1;
constexpr int32_t kFriendRoomNumberMax = 9999;
// The room's keep times are set in milliseconds, so a keep time of 60 would become 60000.
constexpr int32_t kRoomKeepMilliseconds = GameDefine::m_nBattleRoomKeepTime * 1000;
constexpr float kBattleStartTimeout = 5.0f;
constexpr float kReJoinRetryWait = 1.0f;

constexpr int32_t kTextMakeRoomFailed = 114;
constexpr int32_t kTextJoinRoomFailed = 115;
constexpr int32_t kTextBattleStartTimeout = 140;
constexpr int32_t kTextDisconnected = 141;

}  // namespace

PhotonManager::PhotonManager() {
    m_cLobby.Name = "customSqlLobby";
    // The SQL lobby type is what allows a random join to carry a filter such as the one
    // MakeSqlLobbyFilter builds.
    m_cLobby.Type = LobbyType::SqlLobby;
}

PhotonManager::~PhotonManager() = default;

void PhotonManager::Init() {
    Init(AuthClient::Instance());
}

// The manager keeps a pointer to auth and uses it again in Connect, so auth must outlive it. Init
// must run before any matching, because Connect refuses to work without a client.
void PhotonManager::Init(AuthClient& auth) {
    m_pAuth = &auth;
    m_cClient = std::make_unique<RealtimeClient>(auth);
    m_cClient->SetAppId(Settings::Get("realtimeAppId", "sparkduel"));
    // The callbacks capture this without a guard; the client is owned by this object.
    m_cClient->StateChanged = [this](ClientState eState) { OnStateChanged(eState); };
    m_cClient->EventReceived = [this](const RealtimeEvent& event) { OnEventReceived(event); };
    m_cClient->OpResponseReceived = [this](const OperationResponse& response) {
        OnOperationResponse(response);
    };
    m_cClient->SetAppVersion(Application::version());

    m_cRatingRoomParams = EnterRoomParams{};
    m_cRatingRoomParams.RoomOptions.MaxPlayers = 2;
    // Only a starting value: MatchingRoutine writes the player's class here before each request.
    m_cRatingRoomParams.RoomOptions.CustomRoomProperties[ELO_PROP_KEY] = int64_t{1};
    m_cRatingRoomParams.RoomOptions.CustomRoomPropertiesForLobby = {ELO_PROP_KEY};
    // Until a battle starts, a player who drops out keeps no place and an empty room is not kept.
    // BattleStart raises both times.
    m_cRatingRoomParams.RoomOptions.PlayerTtl = 0;
    m_cRatingRoomParams.RoomOptions.EmptyRoomTtl = 0;
    m_cRatingRoomParams.Lobby = m_cLobby;

    m_cJoinRandomParams = OpJoinRandomRoomParams{};
    m_cJoinRandomParams.ExpectedMaxPlayers = 2;

    m_cFriendRoomParams = EnterRoomParams{};
    m_cFriendRoomParams.RoomOptions.MaxPlayers = 2;
    m_cFriendRoomParams.RoomOptions.PlayerTtl = 0;
    m_cFriendRoomParams.RoomOptions.EmptyRoomTtl = 0;

    // The sender receives its own events too, and the room keeps them, so a client that rejoins is
    // given the whole battle again.
    m_cRaiseEventOptions.Receivers = ReceiverGroup::All;
    m_cRaiseEventOptions.CachingOption = EventCaching::AddToRoomCache;
    // Reliable sending on a single channel keeps the messages in the order they were raised, which
    // the replay of a battle depends on.
    m_cSendOptions.Reliability = true;
    m_cSendOptions.Encrypt = true;
    m_cSendOptions.Channel = 0;

    m_cDataReceive.Init();
}

void PhotonManager::SetClientUserID(const std::string& strUserID) {
    // Before Init there is no client and the id is not kept; Connect then falls back to the
    // signed-in account.
    if (m_cClient) {
        m_cClient->SetUserId(strUserID);
    }
}

void PhotonManager::Update() {
    // The desktop is always reachable; a missing host shows as a lost connection instead.
    if (m_cClient) {
        // Servicing comes before OnUpdate, so that messages which arrive during this call can be
        // applied in the same frame.
        m_cClient->Service();
    }
    m_cDataReceive.OnUpdate();
    // A negative time means the countdown is off. With a limit of 5.5 seconds, the first frame
    // that brings the sum above 5.5 completes the match with the computer.
    if (m_fAIMatchTime >= 0.0f) {
        m_fAIMatchTime += Time::deltaTime();
        if (m_fAIMatchTimeMax < m_fAIMatchTime) {
            MatchingComplete(true);
        }
    }
}

void PhotonManager::Send(const PhotonData& data) {
    if (data.GetDataType() == PhotonDataType::NONE) {
        Log::Error("PhotonManager: a message without a type code was not sent");
        return;
    }
    const auto code = static_cast<uint8_t>(data.GetDataType());
    // A link set by SetRoom takes the place of the realtime client: the message goes to its
    // function and the connection is not consulted.
    if (m_fnLinkRaise) {
        m_fnLinkRaise(code, data.GetSendData());
        return;
    }
    // Not in a room and ready: dropped, as the service would.
    if (m_cClient && m_cClient->IsConnectedAndReady() && m_cClient->InRoom()) {
        m_cClient->OpRaiseEvent(code, data.GetSendData(), m_cRaiseEventOptions, m_cSendOptions);
    }
}

int32_t PhotonManager::GetMyUID() const {
    if (m_fnLinkRaise) {
        return m_nLinkUID;
    }
    // The actor number is this client's number in the room; -1 stands for having no client.
    return m_cClient ? m_cClient->LocalActorNumber() : -1;
}

std::string PhotonManager::GetRoomName() const {
    if (m_fnLinkRaise) {
        return m_strLinkRoomName;
    }
    RealtimeRoom* room = m_cClient ? m_cClient->CurrentRoom() : nullptr;
    return room != nullptr ? room->Name() : std::string();
}

// While raiseEvent is set, Send and GetMyUID use the link and not the realtime client. An empty
// function switches back, and Reset removes the link as well.
void PhotonManager::SetRoom(int32_t nMyUID, RaiseEvent raiseEvent) {
    m_nLinkUID = nMyUID;
    m_fnLinkRaise = std::move(raiseEvent);
}

// --- Rating matching -------------------------------------------------------------------------

std::string PhotonManager::MakeSqlLobbyFilter(int32_t nClass) {
    // Class 1 meets only class 1.
    if (nClass == 1) {
        return "C0 == 1";
    }
    // Other classes accept one below to one above, but class 2 does not reach down to 1: class 2
    // gives 2 to 3, class 3 gives 2 to 4 and class 5 gives 4 to 6.
    const int32_t low = nClass == 2 ? 2 : nClass - 1;
    return UtilityClass::StrFormat("C0 >= {0} AND C0 <= {1}", {low, nClass + 1});
}

// The range in seconds from which the wait for a human opponent is drawn, after which the computer
// steps in. It grows with the class, from 5 to 6 seconds for class 1 up to 8 to 11 for values
// without a case of their own. Both pointers must be valid.
void PhotonManager::GetAIMatchTimeRange(int32_t nClass, float* pMin, float* pMax) {
    switch (nClass) {
        case 1:
            *pMin = 5.0f;
            *pMax = 6.0f;
            break;
        case 2:
            *pMin = 7.0f;
            *pMax = 8.0f;
            break;
        case 3:
            *pMin = 7.0f;
            *pMax = 10.0f;
            break;
        default:
            *pMin = 8.0f;
            *pMax = 11.0f;
            break;
    }
}

void PhotonManager::Matching() {
    // A second call replaces an attempt that is still connecting, so two room requests cannot come
    // from two waiting routines.
    StopRoutine(m_cMatchingRoutine);
    m_cMatchingRoutine = RoutineScheduler::Instance().Start(this, MatchingRoutine());
}

Routine PhotonManager::MatchingRoutine() {
    BattleManager::Instance().SetBattleType(BATTLE_TYPE::RATING);
    ShowPopupMatching(true);
    // A countdown left from an earlier attempt must not fire while this one is still connecting.
    m_fAIMatchTime = -1.0f;
    bool ready = false;
    co_await ConnectAndWait(&ready);
    // No wait follows, so the routine runs through to its end and there is nothing left for
    // MatchingCancel to stop.
    m_cMatchingRoutine = {};
    if (!ready) {
        co_return;
    }
    const int32_t nClass = GetUserClass();
    float fMin = 0.0f;
    float fMax = 0.0f;
    GetAIMatchTimeRange(nClass, &fMin, &fMax);
    // Zero starts the countdown in Update. It begins only after the connection is ready, so a slow
    // connection does not shorten the search for an opponent.
    m_fAIMatchTime = 0.0f;
    m_fAIMatchTimeMax = Random::Range(fMin, fMax);
    BattleManager::Instance().SetAIMode(false);

    m_cRatingRoomParams.RoomName.clear();
    // The class goes into the room this client may create, while the filter below selects which
    // existing rooms it may join.
    m_cRatingRoomParams.RoomOptions.CustomRoomProperties[ELO_PROP_KEY] = int64_t{nClass};
    m_cJoinRandomParams.SqlLobbyFilter = MakeSqlLobbyFilter(nClass);
    m_cJoinRandomParams.TypedLobby = m_cLobby;
    m_cJoinRandomParams.ExpectedMaxPlayers = 2;
    m_cClient->OpJoinRandomOrCreateRoom(m_cJoinRandomParams, m_cRatingRoomParams);
}

void PhotonManager::MatchingComplete(bool bAIMode) {
    // The handle is not kept, so a cancel cannot stop this routine; it ends itself at the room
    // checks after its waits.
    RoutineScheduler::Instance().Start(this, MatchingCompleteRoutine(bAIMode));
}

Routine PhotonManager::MatchingCompleteRoutine(bool bAIMode) {
    // The host checks the announced fighter against the stored document: the choices go first. A
    // failed write restarts the game, as every failed write does.
    if (!co_await DBManager::Instance().SaveUserChoice()) {
        co_return;
    }
    // Ends without effect when the connection goes before the room comes.
    co_await WaitUntil([this] {
        return m_cClient == nullptr || m_cClient->InRoom() || m_cClient->State() == ClientState::Disconnected;
    });
    RealtimeRoom* room = m_cClient ? m_cClient->CurrentRoom() : nullptr;
    // A room that is no longer open has its match already, so a second completion stops here and
    // does not announce the fighter again.
    if (room == nullptr || !room->IsOpen()) {
        co_return;
    }
    // Without this, Update would go on completing the match with the computer even though an
    // opponent has been found.
    StopAIMatchTimer();
    BattleManager& battle = BattleManager::Instance();
    battle.SetAIMode(bAIMode);
    // The closed room is the mark of a made match: no one else can join, MatchingCancel refuses to
    // act, and OnEventReceived ignores later joins.
    room->SetIsOpen(false);
    room->SetIsVisible(false);

    const UserManager& userManager = UserManager::Instance();
    const bool bTutorial = userManager.GetTutorial();
    ProtoBattleUser user = userManager.MakeProtoBattleUser();
    // The fighter's UID is the actor number, which is known only inside the room, so it is filled
    // in after the wait above.
    user.set_nuid(GetMyUID());
    Send(PhotonData_ProtoBattleUser(user));
    // The tutorial's computer is this game's own; a rating battle's is the host's.
    if (bAIMode && bTutorial) {
        battle.SendBattleUserAI(user, bTutorial);
    } else if (bAIMode) {
        m_cClient->OpPlayComputer();
    }
    ShowBlockNetwork(true);
    // The tutorial battle runs without a start timeout. For other battles a timer that is still
    // running is replaced, so only the latest one can end the match.
    if (!bTutorial) {
        StopRoutine(m_cBattleStartTimeoutRoutine);
        m_cBattleStartTimeoutRoutine = RoutineScheduler::Instance().Start(this, BattleStartTimeoutRoutine());
    }
}

Routine PhotonManager::BattleStartTimeoutRoutine() {
    co_await WaitForSeconds{kBattleStartTimeout};
    // The routine is past its wait, so the handle is cleared before the clean-up to keep it from
    // pointing at a finished routine.
    m_cBattleStartTimeoutRoutine = {};
    Log::Warning("PhotonManager: no battle within 5 seconds of the match; the room is left");
    Reset();
    // The matching popup belongs to rating battles; a friend battle has none to hide.
    if (BattleManager::Instance().GetBattleType() == BATTLE_TYPE::RATING) {
        ShowPopupMatching(false);
    }
    ShowPopupOK(kTextBattleStartTimeout);
    ShowBlockNetwork(false);
}

void PhotonManager::BattleStart() {
    m_nPlayerTTL = GameDefine::m_nBattleRoomKeepTime;
    // From here a lost connection can be repaired: the service holds the player's place and the
    // room for the keep time, where both were zero during matching.
    if (RealtimeRoom* room = m_cClient ? m_cClient->CurrentRoom() : nullptr) {
        room->SetPlayerTtl(kRoomKeepMilliseconds);
        room->SetEmptyRoomTtl(kRoomKeepMilliseconds);
    }
    // The battle has begun, so the timeout that would leave the room must not fire.
    StopRoutine(m_cBattleStartTimeoutRoutine);
}

void PhotonManager::MatchingCancel() {
    // A closed room means the opponent is already set, and the match can no longer be called off.
    // Without a room, or with one still open, the cancel goes ahead.
    if (RealtimeRoom* room = m_cClient ? m_cClient->CurrentRoom() : nullptr;
        room != nullptr && !room->IsOpen()) {
        return;
    }
    // The routine may still be waiting for the connection; left running, it could ask for a room
    // after the cancel.
    StopRoutine(m_cMatchingRoutine);
    Reset();
    if (BattleManager::Instance().GetBattleType() == BATTLE_TYPE::RATING) {
        ShowPopupMatching(false);
    }
}

// --- Friend rooms ----------------------------------------------------------------------------

void PhotonManager::MakeFriendRoom() {
    RoutineScheduler::Instance().Start(this, MakeFriendRoomRoutine());
}

Routine PhotonManager::MakeFriendRoomRoutine() {
    BattleManager::Instance().SetBattleType(BATTLE_TYPE::FRIEND);
    // Failed creations are counted per request of the player; OnCreateResponse adds to the count
    // and gives up at the limit.
    m_nMakeRoomCount = 0;
    bool ready = false;
    co_await ConnectAndWait(&ready);
    if (ready) {
        CreateFriendRoom();
    }
}

bool PhotonManager::CreateFriendRoom() {
    // The number is drawn from 1 to 9999, both included, and may already be in use. The creation
    // then fails and OnCreateResponse calls this again for a new one. The returned value concerns
    // the request only; the room's outcome arrives as a response.
    m_cFriendRoomParams.RoomName =
        std::to_string(Random::RangeInclusive(kFriendRoomNumberMin, kFriendRoomNumberMax));
    return m_cClient->OpCreateRoom(m_cFriendRoomParams);
}

void PhotonManager::JoinFriendRoom(const std::string& strRoomName) {
    RoutineScheduler::Instance().Start(this, JoinFriendRoomRoutine(strRoomName));
}

// The name is taken by value because the coroutine outlives the call, and a reference could dangle
// after the first wait.
Routine PhotonManager::JoinFriendRoomRoutine(std::string strRoomName) {
    BattleManager::Instance().SetBattleType(BATTLE_TYPE::FRIEND);
    bool ready = false;
    co_await ConnectAndWait(&ready);
    if (ready) {
        m_cFriendRoomParams.RoomName = std::move(strRoomName);
        m_cClient->OpJoinRoom(m_cFriendRoomParams);
    }
}

// --- Tutorial battle -------------------------------------------------------------------------

void PhotonManager::StartTutorialBattle() {
    RoutineScheduler::Instance().Start(this, TutorialBattleRoutine());
}

Routine PhotonManager::TutorialBattleRoutine() {
    BattleManager::Instance().SetBattleType(BATTLE_TYPE::RATING);
    ShowPopupMatching(true);
    bool ready = false;
    co_await ConnectAndWait(&ready);
    if (!ready) {
        co_return;
    }
    OpJoinRandomRoomParams join;
    // The tutorial uses a room for one player, so no second person can enter it.
    join.ExpectedMaxPlayers = 1;
    EnterRoomParams create;
    create.RoomOptions.MaxPlayers = 1;
    m_cClient->OpJoinRandomOrCreateRoom(join, create);
    // Called right after the request, before the room exists; MatchingCompleteRoutine waits until
    // the client is inside.
    MatchingComplete(true);
}

// --- Rejoin ----------------------------------------------------------------------------------

void PhotonManager::ReJoinRoom(const std::string& strRoomName, int64_t nStartTime, BATTLE_TYPE eBattleType,
                               bool bAIMode) {
    // The battle's type, mode and start time are set before connecting, so they are in place when
    // the room's kept messages arrive and replay the battle.
    ShowBlockNetwork(true);
    BattleManager& battle = BattleManager::Instance();
    battle.SetBattleType(eBattleType);
    battle.SetAIMode(bAIMode);
    battle.SetBattleStartServerTime(nStartTime);
    battle.EnterReJoin();
    StopAIMatchTimer();
    RoutineScheduler::Instance().Start(this, ReJoinRoomRoutine(strRoomName));
}

Routine PhotonManager::ReJoinRoomRoutine(std::string strRoomName) {
    bool ready = false;
    co_await ConnectAndWait(&ready);
    if (!ready) {
        co_return;
    }
    m_nReJoinCount = 0;
    // A name in this member marks a rejoin in progress. It is set before the request because
    // OnJoinResponse reads it to tell a rejoin from an ordinary join.
    m_strReJoinRoomName = std::move(strRoomName);
    m_cClient->OpRejoinRoom(m_strReJoinRoomName);
}

Routine PhotonManager::ReJoinRetryRoutine() {
    // Real time is used so that the wait does not depend on the game's time scale.
    co_await WaitForSecondsRealtime{kReJoinRetryWait};
    // Reset in the meantime ends the rejoin.
    if (m_strReJoinRoomName.empty()) {
        co_return;
    }
    // The count goes up when a retry is made, not when a refusal arrives, so the first request is
    // not counted as a retry.
    ++m_nReJoinCount;
    if (m_cClient == nullptr || !m_cClient->OpRejoinRoom(m_strReJoinRoomName)) {
        Log::Error("PhotonManager: the rejoin of room " + m_strReJoinRoomName + " could not be asked again");
    }
}

// --- Leaving ---------------------------------------------------------------------------------

void PhotonManager::Reset() {
    // The room's values can be changed only from inside it, so they are written before leaving.
    // Zero keep times undo what BattleStart set, so that the place is not held after this client
    // has gone.
    if (RealtimeRoom* room = m_cClient ? m_cClient->CurrentRoom() : nullptr) {
        room->SetPlayerTtl(0);
        room->SetEmptyRoomTtl(0);
        room->SetMaxPlayers(0);
        room->SetIsOpen(false);
        room->SetIsVisible(false);
        m_cClient->OpLeaveRoom(false);
    }
    if (m_cClient) {
        // This cause tells OnStateChanged that the disconnect was intended, which keeps the
        // connection-lost popup away.
        m_cClient->Disconnect(DisconnectCause::DisconnectByClientLogic);
    }
    m_nLinkUID = -1;
    // Without the link, Send and GetMyUID go back to the realtime client.
    m_fnLinkRaise = nullptr;
    m_nPlayerTTL = 0;
    // Clearing the name also ends a rejoin: a retry that is still waiting finds it empty and
    // stops.
    m_strReJoinRoomName.clear();
    m_cDataReceive.Reset();
    StopAIMatchTimer();
}

void PhotonManager::OnApplicationPause(bool bPaused) {
    // Only a search in the lobby is given up when the application pauses; a running battle keeps
    // its connection.
    if (bPaused && GameManager::Instance().GetGameScene() == GAME_SCENE::LOBBY && GetShowPopupMatching()) {
        MatchingCancel();
    }
}

void PhotonManager::OnQuit() {
    if (GameManager::Instance().GetGameScene() == GAME_SCENE::LOBBY && GetShowPopupMatching()) {
        MatchingCancel();
    }
    // Also covers a quit during a battle. The room is not left explicitly here, so the keep times
    // set by BattleStart stay as they are.
    if (m_cClient) {
        m_cClient->Disconnect(DisconnectCause::DisconnectByClientLogic);
    }
}

// --- Handlers --------------------------------------------------------------------------------

void PhotonManager::OnStateChanged(ClientState eState) {
    Log::Info(UtilityClass::StrFormat("상태 ClientState: {0}", ClientStateName(eState)));
    // Only an unintended disconnect passes; other states, and a disconnect asked for by this
    // manager, need no reaction.
    if (eState != ClientState::Disconnected ||
        m_cClient->DisconnectedCause() == DisconnectCause::DisconnectByClientLogic) {
        return;
    }
    Log::Warning(
        UtilityClass::StrFormat("PhotonManager: the connection to the realtime service was lost ({0})",
                                DisconnectCauseName(m_cClient->DisconnectedCause())));
    OnConnectionLost();
}

void PhotonManager::OnConnectionLost() {
    // Nothing happens until the player confirms. The battle is then rejoined if the BattleManager
    // can do so; otherwise the game restarts.
    ShowPopupOK(kTextDisconnected, [] {
        if (!BattleManager::Instance().TryBattleReJoin()) {
            GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
        }
    });
}

void PhotonManager::OnEvent(const EventData& event) {
    // Codes 1 to 199 are battle messages; the others belong to the service.
    if (event.Code >= 1 && event.Code <= 199) {
        m_cDataReceive.OnRecieve(event);
        return;
    }
    Log::Info(UtilityClass::StrFormat("이벤트 EventCode: {0}", event.Code));
}

// Service codes are handled here as well as battle messages. Of those, only a join matters: it
// completes the match once the second player is in an open room.
void PhotonManager::OnEventReceived(const RealtimeEvent& event) {
    if (event.Code >= 1 && event.Code <= 199) {
        // The event is reduced to code, sender and content, the form in which OnEvent also hands
        // messages to the receiver.
        m_cDataReceive.OnRecieve(EventData{event.Code, event.Sender, event.CustomData});
        return;
    }
    Log::Info(UtilityClass::StrFormat("이벤트 EventCode: {0}", event.ToStringFull()));
    if (event.Code == RealtimeEventCode::Leave) {
        // The enemy's absence shows in the battle clock's heartbeat instead.
        Log::Info("EventCode.Leave");
        return;
    }
    if (event.Code != RealtimeEventCode::Join) {
        return;
    }
    RealtimeRoom* room = m_cClient->CurrentRoom();
    // A rejoining client enters a closed room: the match is made already.
    if (room == nullptr || room->PlayerCount() != 2 || !room->IsOpen()) {
        return;
    }
    // A friend battle was waiting behind its own popup, which is closed before the match goes on.
    if (BattleManager::Instance().GetBattleType() == BATTLE_TYPE::FRIEND) {
        if (m_pScreens != nullptr) {
            m_pScreens->OnClickEscMain();
        }
        ShowBlockNetwork(false);
    }
    MatchingComplete(false);
    Log::Info("OnEventReceived Join");
}

void PhotonManager::OnOperationResponse(const OperationResponse& response) {
    Log::Info(UtilityClass::StrFormat("응답 OperationCode: {0}, Message: {1}",
                                      {response.ToStringFull(), response.DebugMessage}));
    switch (static_cast<RealtimeOperation>(response.OperationCode)) {
        // The answer to leaving a room takes away the network block and the matching popup,
        // whichever battle type was being sought.
        case RealtimeOperation::LeaveRoom:
            ShowBlockNetwork(false);
            ShowPopupMatching(false);
            break;
        case RealtimeOperation::CreateRoom:
            OnCreateResponse(response);
            break;
        case RealtimeOperation::JoinRoom:
            OnJoinResponse(response);
            break;
        case RealtimeOperation::PlayComputer:
            // Without the computer the battle does not start, and the start timeout ends the match.
            if (response.ReturnCode != RealtimeReturnCode::Ok) {
                Log::Warning("PhotonManager: the host plays no computer in room " + GetRoomName() + ": " +
                             response.DebugMessage);
            }
            break;
        default:
            break;
    }
}

void PhotonManager::OnCreateResponse(const OperationResponse& response) {
    // Rating rooms come by join-or-create and need nothing here.
    if (BattleManager::Instance().GetBattleType() != BATTLE_TYPE::FRIEND) {
        return;
    }
    // The room's name is the number the popup shows for the friend to enter.
    if (response.ReturnCode == RealtimeReturnCode::Ok) {
        if (m_pScreens != nullptr) {
            m_pScreens->MakeRoom(GetRoomName());
        }
        return;
    }
    ++m_nMakeRoomCount;
    // With a maximum of 3, failures 1 and 2 try a new number and the third falls through to the
    // message. A request that cannot be sent falls through at once.
    if (m_nMakeRoomCount < m_nMakeRoomCountMax && CreateFriendRoom()) {
        return;
    }
    Log::Warning(UtilityClass::StrFormat("PhotonManager: no friend room after {0} failed creations",
                                         m_nMakeRoomCount));
    ShowBlockNetwork(false);
    if (m_pScreens != nullptr) {
        m_pScreens->OnClickEscMake();
    }
    ShowPopupOK(kTextMakeRoomFailed);
}

void PhotonManager::OnJoinResponse(const OperationResponse& response) {
    // A rejoin has rules of its own; a friend battle being rejoined is not a friend room refused.
    if (!m_strReJoinRoomName.empty()) {
        OnReJoinResponse(response);
        return;
    }
    // Only a refused friend room is reported here. A successful join continues with the join event
    // in OnEventReceived.
    if (BattleManager::Instance().GetBattleType() == BATTLE_TYPE::FRIEND &&
        response.ReturnCode != RealtimeReturnCode::Ok) {
        ShowBlockNetwork(false);
        ShowPopupOK(kTextJoinRoomFailed);
        Reset();
    }
}

void PhotonManager::OnReJoinResponse(const OperationResponse& response) {
    const int32_t code = response.ReturnCode;
    if (code == RealtimeReturnCode::Ok) {
        // Back in the room: its kept messages replay the battle.
        m_strReJoinRoomName.clear();
        return;
    }
    // The service still counts the lost connection as present in the room, so asking again a
    // little later can succeed. With a maximum of 3, refusals at counts 0, 1 and 2 are retried and
    // the one at count 3 is final.
    if (code == RealtimeReturnCode::JoinFailedFoundActiveJoiner && m_nReJoinCount < m_nReJoinRetryMax) {
        RoutineScheduler::Instance().Start(this, ReJoinRetryRoutine());
        return;
    }
    Log::Warning(
        UtilityClass::StrFormat("PhotonManager: the rejoin of room {0} was refused ({1}) after {2} retries",
                                {m_strReJoinRoomName, code, m_nReJoinCount}));
    // Cleared only after the log line above has used the name; from here on a join response is
    // treated as an ordinary one.
    m_strReJoinRoomName.clear();
    // Negative codes restart the game, while the remaining refusals give up the battle and lead
    // back to the lobby.
    if (code < 0) {
        GameManager::Instance().ReStart(RESTART_TYPE::NONE, true);
        return;
    }
    BattleManager::Instance().FailReJoin();
    Reset();
    ShowBlockNetwork(false);
    GameManager::Instance().ChangeGameScene(GAME_SCENE::LOBBY);
}

// --- Helpers ---------------------------------------------------------------------------------

bool PhotonManager::Connect() {
    if (m_cClient == nullptr) {
        Log::Error("PhotonManager: the realtime client is not set up");
        // Both failures in this method tell the player through the same popup, so callers only
        // need to stop when they get false.
        OnConnectionLost();
        return false;
    }
    // The relay knows a client by the account it signed in as; without a user id set at sign-in
    // that account is the one.
    if (m_cClient->UserId().empty() && m_pAuth->signedIn()) {
        m_cClient->SetUserId(m_pAuth->accountId());
    }
    // True means only that connecting has begun; ConnectAndWait watches for the result.
    if (m_cClient->ConnectToRegionMaster(m_strServer)) {
        return true;
    }
    Log::Error("PhotonManager: cannot connect to the realtime service of region " + m_strServer);
    OnConnectionLost();
    return false;
}

// pReady points to a local of the awaiting coroutine, whose frame stays alive during the wait. It
// is set to false first, so every early end reads as not ready.
Routine PhotonManager::ConnectAndWait(bool* pReady) {
    *pReady = false;
    if (!Connect()) {
        co_return;
    }
    co_await WaitUntil([this] {
        // The disconnected state must end the wait too, or a failed connection would leave the
        // caller waiting for good.
        return m_cClient->IsConnectedAndReady() || m_cClient->State() == ClientState::Disconnected;
    });
    *pReady = m_cClient->IsConnectedAndReady();
}

void PhotonManager::StopRoutine(Coroutine& routine) {
    if (routine) {
        RoutineScheduler::Instance().Stop(this, routine);
        // Emptying the handle makes a second call harmless and shows that nothing is running.
        routine = {};
    }
}

void PhotonManager::StopAIMatchTimer() {
    // Update counts only from zero upwards, so -1 switches the countdown off.
    m_fAIMatchTime = -1.0f;
    m_fAIMatchTimeMax = -1.0f;
}

int32_t PhotonManager::GetUserClass() const {
    return UserManager::Instance().GetUserData().m_nClass();
}

void PhotonManager::ShowPopupMatching(bool bShow) {
    if (m_pScreens != nullptr) {
        m_pScreens->ShowPopupMatching(bShow);
    }
}

bool PhotonManager::GetShowPopupMatching() const {
    // Without screens this is false, so a pause or a quit in the lobby does not trigger a cancel.
    return m_pScreens != nullptr && m_pScreens->GetShowPopupMatching();
}

void PhotonManager::ShowBlockNetwork(bool bShow) {
    UIManager::Instance().ShowBlockNetwork(bShow, false);
}

void PhotonManager::ShowPopupOK(int32_t nText, std::function<void()> onOK) {
    UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(nText), std::move(onOK));
}
