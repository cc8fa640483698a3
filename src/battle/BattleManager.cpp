/*
 * Runs a battle from loading to result and owns both fighters, the card skills and the computer
 * opponent. BattleLoad prepares the fighters in a coroutine, BattleStart plays the ready sign once
 * loading is reported, and OnUpdate then drives clock, gauges, fighters and AI each frame. SP and
 * damage steps are sent through the room and take effect through SetSPUp and SetDamageUp. The end
 * goes from SendBattleEnd through the collected results to BattleResult, whose routine updates the
 * rating and resets the manager. Coroutine handles double as running flags, so they must be
 * cleared when a routine finishes.
 */
#include "battle/BattleManager.h"

#include <algorithm>
#include <cmath>

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "battle/BattleRound.h"
#include "battle_ui/UIBattle.h"
#include "battle_ui/UIBattleLoading.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/SoundManager.h"
#include "frame/TutorialManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleResult.h"
#include "net/PhotonData_ProtoBattleTime.h"
#include "net/PhotonData_ProtoDamageUp.h"
#include "net/PhotonData_ProtoSPUp.h"
#include "net/PhotonManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Time.h"
#include "tables/TableManager.h"

namespace {

// The faster fighter without speed buffs fills its gauge in 1 / 0.77 s.
constexpr float kGaugeRate = 0.77f;
// The ready sign of the start: "On", then "Idle" after 0.25 s, "Off" 1 s later, the fight 0.23 s after.
constexpr float kReadyOnTime = 0.25f;
constexpr float kReadyIdleTime = 1.0f;
constexpr float kReadyOffTime = 0.23f;
constexpr float kSystemMessageTime = 2.5f;
// Text table ids; the message text receives the new value as its format argument.
constexpr int32_t kTextSPUp = 88;
constexpr int32_t kTextDamageUp = 107;
// The catch-up of the computer opponent after a replay runs at this time scale.
constexpr float kCatchUpTimeScale = 10.0f;

// BATTLE_ACTION counts as fighting, so the clock and the fighters go on while gauges stand still.
bool Fighting(BATTLE_STATE eState) {
    return eState == BATTLE_STATE::BATTLE_DOING || eState == BATTLE_STATE::BATTLE_ACTION;
}

// A stunned fighter counts as ready; otherwise a stun would freeze the opponent's gauge as well.
bool ReadyToAct(ACTION_STATE eState) {
    return eState == ACTION_STATE::IDLE || eState == ACTION_STATE::STUN;
}

}  // namespace

void BattleManager::Init() {
    m_cPlayer.Init(PLAYER_TYPE::PLAYER);
    m_cEnemy.Init(PLAYER_TYPE::ENEMY);
    m_eBattleState = BATTLE_STATE::NONE;
    // These pointers refer to members of this object, so they hold only while the manager stays at
    // its address.
    m_listPlayer = {&m_cPlayer, &m_cEnemy};
}

void BattleManager::Reset() {
    m_listBattleResult.clear();
    m_nLoadCompleteCount = 0;
    m_bReJoin = false;
    m_bEnemyLeave = false;
    m_fEnemyLeaveTimer = 0.0f;
    m_nBattleStartServerTime = 0;
    // NONE is the one state that SetBattleState accepts after BATTLE_END, so this also frees a
    // finished battle.
    SetBattleState(BATTLE_STATE::NONE);
    HideLoading();
    // A reset battle neither goes on loading nor starts.
    StopRoutine(m_cLoadRoutine);
    StopRoutine(m_cStartRoutine);
    // A catch-up stopped midway never reaches its own cleanup, so the screen and the normal time
    // scale are restored here; otherwise the game would keep running at ten times speed.
    if (m_cEndReJoinRoutine) {
        StopRoutine(m_cEndReJoinRoutine);
        if (UIBattle* screen = GetUIBattle()) {
            screen->EndReJoin();
        }
        Time::SetTimeScale(1.0f);
    }
}

void BattleManager::StopRoutine(Coroutine& routine) {
    if (routine) {
        RoutineScheduler::Instance().Stop(nullptr, routine);
        // Clearing the handle matters as much as stopping, since other methods test it to see
        // whether the routine runs.
        routine = {};
    }
}

void BattleManager::BattleLoad(const std::vector<ProtoBattleUser>& listBattleUser) {
    // A second load replaces the first, so two loads never reset the fighters in turn.
    StopRoutine(m_cLoadRoutine);
    m_cLoadRoutine = RoutineScheduler::Instance().Start(nullptr, BattleLoadRoutine(listBattleUser));
}

// The user list is taken by value because the coroutine reads it again after its waits, when the
// caller's list may be gone.
Routine BattleManager::BattleLoadRoutine(std::vector<ProtoBattleUser> listBattleUser) {
    PhotonManager& photon = PhotonManager::Instance();
    SetBattleState(BATTLE_STATE::BATTLE_LOAD);
    m_nSPUpSend = GameDefine::m_nStartSPUP;
    m_fBattleTime = 0.0f;
    m_fBattleTimeSendTimer = 0.0f;
    m_nLoadCompleteCount = 0;
    // Damage steps are scheduled here, while the first SP step is set only when the fight starts.
    m_fNextDamageUpTime = static_cast<float>(GameDefine::m_nDamageUPTimeStart);
    m_fDamageUpSend = 0.0f;
    m_fDamageUp = 0.0f;
    m_strRoomName = photon.GetRoomName();
    m_nEmoticonEnemy = 0;
    // Rearms BattleStart, which otherwise refuses a second start.
    m_bStartRunning = false;
    ShowLoading();

    const int32_t myUID = photon.GetMyUID();
    // The tutorial battle leaves no ongoing-battle record: it is neither rejoined nor counted lost.
    if (!m_bReJoin && !TutorialManager::Instance().IsRunning()) {
        // The opponent's rating is that of the first user with another UID, or 0 if there is none.
        int32_t enemyRating = 0;
        for (const ProtoBattleUser& user : listBattleUser) {
            if (user.nuid() != myUID) {
                enemyRating = user.nrating();
                break;
            }
        }
        m_nBattleStartServerTime = UtilityClass::GetServerTimeSecond();
        // The record is awaited before the room is told of the start, so a battle that breaks off
        // later already has its entry.
        co_await DBManager::Instance().SetBattleData(false, m_nBattleStartServerTime, enemyRating,
                                                     m_strRoomName, m_eBattleType, m_bAIMode);
        photon.BattleStart();
    }

    co_await NextFrame{};
    if (!m_bHeadless) {
        UIManager::Instance().ShowBlockNetwork(false, true);
    }
    // Users are matched by UID, not by list position, so each client sees itself as m_cPlayer.
    for (const ProtoBattleUser& user : listBattleUser) {
        (user.nuid() == myUID ? m_cPlayer : m_cEnemy).Reset(user);
    }
    m_listBattleResult.clear();
    m_cBattleSkill.Reset();
    m_cBattleAI.Reset();
    if (UIBattleLoading* loading = GetUIBattleLoading()) {
        loading->SetLoadingPersent(Random::RangeInclusive(50, 74));
    }

    co_await NextFrame{};
    // Must come before BattleStart, which returns at once while this handle is set.
    m_cLoadRoutine = {};
    // A rejoined battle starts directly; a new one reports completion and waits for
    // ReceiveBattleLoadComplete.
    if (m_bReJoin) {
        BattleStart();
    } else {
        photon.Send(PhotonData_ProtoBattleLoadComplete());
    }
}

void BattleManager::ReceiveBattleLoadComplete() {
    ++m_nLoadCompleteCount;
    // Two reports are needed between players, one against the computer. If the opponent falls
    // silent after the first report, OnUpdate starts the battle instead.
    if (m_nLoadCompleteCount == 2 || (m_bAIMode && m_nLoadCompleteCount == 1)) {
        BattleStart();
    }
}

void BattleManager::BattleStart() {
    // The start sequence runs once per battle, and only for a loaded one.
    if (m_bStartRunning || m_eBattleState != BATTLE_STATE::BATTLE_LOAD || m_cLoadRoutine) {
        // OnUpdate may ask on every frame while the state is still BATTLE_LOAD, and a message may
        // ask too, so repeated calls must do nothing.
        return;
    }
    m_bStartRunning = true;
    m_cStartRoutine = RoutineScheduler::Instance().Start(nullptr, BattleStartRoutine());
}

Routine BattleManager::BattleStartRoutine() {
    if (!m_bHeadless) {
        GameManager::Instance().ChangeGameScene(GAME_SCENE::BATTLE);
    }
    // The ready sign takes 0.25 + 1.0 + 0.23 = 1.48 s in all. A rejoin skips it and keeps the
    // loading screen up until EndReJoinRoutine hides it.
    if (!m_bReJoin) {
        if (UIBattleLoading* loading = GetUIBattleLoading()) {
            loading->SetLoadingPersent(100);
        }
        co_await NextFrame{};
        HideLoading();
        if (UIBattle* screen = GetUIBattle()) {
            screen->BattleReadyOn();
        }
        co_await WaitForSeconds{kReadyOnTime};
        // The screen is looked up again after each wait rather than kept across it, since it may
        // be gone by then.
        if (UIBattle* screen = GetUIBattle()) {
            screen->BattleReadyIdle();
        }
        co_await WaitForSeconds{kReadyIdleTime};
        if (UIBattle* screen = GetUIBattle()) {
            screen->BattleReadyOff();
        }
        co_await WaitForSeconds{kReadyOffTime};
    }
    m_cStartRoutine = {};
    if (UIBattle* screen = GetUIBattle()) {
        screen->BattleStart();
    }
    m_fNextSPUpTime = static_cast<float>(GameDefine::m_nSPUPTime);
    // The state stays BATTLE_LOAD through the ready sign, so the battle clock begins only here.
    SetBattleState(BATTLE_STATE::BATTLE_DOING);
    if (!m_bHeadless) {
        SoundManager::Instance().Play(SOUND_TYPE::BGM_BATTLE);
    }
    // After a rejoin the AI timer is started by EndReJoinRoutine instead.
    if (m_bAIMode && !m_bReJoin && !TutorialManager::Instance().IsRunning()) {
        m_cBattleAI.ResetSkillTime();
    }
}

void BattleManager::OnUpdate() {
    if (m_eBattleState == BATTLE_STATE::NONE) {
        return;
    }
    const float delta = Time::deltaTime();
    UpdateBattleTime(delta);
    // Settling the result can reset the battle, so the state is tested again right after it.
    CheckBattleResult();
    if (m_eBattleState == BATTLE_STATE::BATTLE_END || m_eBattleState == BATTLE_STATE::NONE) {
        return;
    }
    if (m_eBattleState == BATTLE_STATE::BATTLE_LOAD && m_nLoadCompleteCount == 1 && m_bEnemyLeave) {
        BattleStart();
    }
    UpdateLoadingGauge();
    // From a fighter's death on, neither steps, gauges, fighters nor AI advance, even if the end
    // has not been declared yet.
    if (!Fighting(m_eBattleState) || m_cPlayer.IsDie() || m_cEnemy.IsDie()) {
        return;
    }
    // The tutorial replaces the rest of the frame: no SP or damage steps, no automatic normal
    // attacks and no AI.
    if (TutorialManager::Instance().IsRunning()) {
        OnUpdateTutorial(delta);
        return;
    }
    UpdateSteps();
    UpdateGauges(delta);
    for (Player* fighter : m_listPlayer) {
        fighter->OnUpdate();
    }
    if (m_bAIMode) {
        m_cBattleAI.OnUpdateAI();
    }
}

void BattleManager::UpdateBattleTime(float fDelta) {
    if (Fighting(m_eBattleState)) {
        m_fBattleTime += fDelta;
    }
    // Counts the opponent's silence, loading included. SetBattleTime puts it back to 0 for each
    // time message from the enemy's UID.
    if (!m_bAIMode) {
        m_fEnemyLeaveTimer += fDelta;
        if (m_fEnemyLeaveTimer > GameDefine::m_fEnemyLeaveTime) {
            m_bEnemyLeave = true;
        }
    }
    // The time is sent during loading too, when the clock stands at 0, so the messages also serve
    // as a sign of life.
    if (m_eBattleState != BATTLE_STATE::BATTLE_END) {
        m_fBattleTimeSendTimer += fDelta;
        if (m_fBattleTimeSendTimer > GameDefine::m_fBattleSendTime) {
            m_fBattleTimeSendTimer = 0.0f;
            PhotonManager::Instance().Send(PhotonData_ProtoBattleTime(m_fBattleTime));
        }
    }
}

void BattleManager::CheckBattleResult() {
    // Against the computer, or with the opponent gone silent, this client's own result settles it.
    if (m_eBattleState == BATTLE_STATE::BATTLE_END && m_listBattleResult.size() == 1 &&
        (m_bEnemyLeave || m_bAIMode)) {
        BattleResult();
    }
}

void BattleManager::UpdateSteps() {
    PhotonManager& photon = PhotonManager::Instance();
    // The next due time moves by a whole step from the last one, so a late frame does not shift
    // the schedule. At most one step is sent per call; after a jump of the clock the others follow
    // on later frames.
    if (m_nSPUpSend < GameDefine::m_nSPUPMax && m_fNextSPUpTime <= m_fBattleTime) {
        m_fNextSPUpTime += static_cast<float>(GameDefine::m_nSPUPTime);
        ++m_nSPUpSend;
        // The new total is sent, not an increase, so when both clients report the same step
        // SetSPUp applies it once.
        photon.Send(PhotonData_ProtoSPUp(m_nSPUpSend));
    }
    if (m_fNextDamageUpTime <= m_fBattleTime) {
        m_fNextDamageUpTime += static_cast<float>(GameDefine::m_nDamageUPTime);
        m_fDamageUpSend += GameDefine::m_fDamageUPValue;
        photon.Send(PhotonData_ProtoDamageUp(m_fDamageUpSend));
    }
}

bool BattleManager::IsActionReady() const {
    return m_eBattleState == BATTLE_STATE::BATTLE_DOING && ReadyToAct(m_cPlayer.GetActionStateType()) &&
           ReadyToAct(m_cEnemy.GetActionStateType());
}

void BattleManager::UpdateGauges(float fDelta) {
    if (!IsActionReady()) {
        return;
    }
    const float max = GameDefine::m_fSpeedGaugeMax;
    // Gauges rise only while both are below the maximum; once one is full, the other waits for the
    // attack.
    const bool playerFull = m_cPlayer.GetSpeedGauge() >= max;
    const bool enemyFull = m_cEnemy.GetSpeedGauge() >= max;
    if (!playerFull && !enemyFull) {
        // The scale uses the speed without buffs, the gain uses the battle speed. With base speeds
        // 100 and 50 and no buffs the gauges gain 0.77 and 0.385 per second; a buff thus quickens
        // its owner without slowing the other.
        const float fastest =
            std::max(m_cPlayer.GetStat(STAT_TYPE::SPEED), m_cEnemy.GetStat(STAT_TYPE::SPEED));
        // Guards the division below when neither fighter has any speed.
        if (fastest <= 0.0f) {
            return;
        }
        for (Player* fighter : m_listPlayer) {
            fighter->SetSpeedGauge(fighter->GetSpeedGauge() +
                                   kGaugeRate / fastest *
                                       (fighter->GetBattleStat(STAT_TYPE::SPEED) * fDelta));
        }
        return;
    }
    if (playerFull && enemyFull) {
        // The fuller gauge goes first; on equal gauges the higher UID, the same on both clients.
        const float p = m_cPlayer.GetSpeedGauge();
        const float e = m_cEnemy.GetSpeedGauge();
        const bool playerFirst = p > e || (p == e && m_cPlayer.GetUID() > m_cEnemy.GetUID());
        Player& first = playerFirst ? m_cPlayer : m_cEnemy;
        Player& second = playerFirst ? m_cEnemy : m_cPlayer;
        // Both attacks are issued in the same frame, so the order of these calls settles who goes
        // first.
        first.UseNormalAttack();
        second.UseNormalAttack();
        return;
    }
    (playerFull ? m_cPlayer : m_cEnemy).UseNormalAttack();
}

void BattleManager::OnUpdateTutorial(float fDelta) {
    TutorialManager& tutorial = TutorialManager::Instance();
    tutorial.ShowNextUIAt(TUTORIAL_STEP::BATTLE_START);
    // An open tutorial window holds the fighters and gauges still.
    if (tutorial.GetShowUI()) {
        return;
    }
    for (Player* fighter : m_listPlayer) {
        fighter->OnUpdate();
    }
    // Each explanation that opens ends the frame, so only one appears at a time and nothing moves
    // on beneath it.
    if (m_cPlayer.GetSpeedGauge() >= GameDefine::m_fSpeedGaugeMax &&
        tutorial.ShowNextUIAt(TUTORIAL_STEP::ATTACK_GAUGE_FULL)) {
        return;
    }
    if (!IsActionReady()) {
        return;
    }
    if (tutorial.ShowNextUIAt(TUTORIAL_STEP::SP_UP)) {
        return;
    }
    // Unscaled, so the gauge explanation shows a full gauge at once; nobody attacks unasked.
    for (Player* fighter : m_listPlayer) {
        fighter->SetSpeedGauge(fighter->GetSpeedGauge() + fighter->GetBattleStat(STAT_TYPE::SPEED) * fDelta);
    }
}

void BattleManager::SendBattleEnd(BATTLE_RESULT eResult) {
    // The first verdict wins; later calls in the same battle neither send nor change anything.
    if (m_eBattleState == BATTLE_STATE::BATTLE_END) {
        return;
    }
    if (!m_bHeadless) {
        UIManager::Instance().ShowBlockNetwork(true, false);
    }
    // Set before sending, so an ended battle accepts no second verdict while its result is on the
    // way.
    SetBattleState(BATTLE_STATE::BATTLE_END);
    PhotonManager& photon = PhotonManager::Instance();
    switch (eResult) {
        case BATTLE_RESULT::DRAW:
            // A draw is sent as the pair -1, -1, which BattleResult recognises.
            photon.Send(PhotonData_ProtoBattleResult(-1, -1));
            break;
        case BATTLE_RESULT::LOSE:
            // The winner's UID comes first. Naming UIDs instead of win or lose makes both clients
            // send the same pair: if 7 beats 8, each reports 7, 8.
            photon.Send(PhotonData_ProtoBattleResult(m_cEnemy.GetUID(), m_cPlayer.GetUID()));
            break;
        case BATTLE_RESULT::WIN:
            photon.Send(PhotonData_ProtoBattleResult(m_cPlayer.GetUID(), m_cEnemy.GetUID()));
            break;
        default:
            GameManager::Instance().ReStart(RESTART_TYPE::BattleResultType, true);
            break;
    }
}

void BattleManager::ReceiveBattleEnd(const ProtoBattleResult& msg) {
    m_listBattleResult.push_back(BattleResultInfo{msg.nwinuid(), msg.nloseuid()});
    // Waits for the second report and ignores any after it. A battle settled by a single report
    // goes through CheckBattleResult instead.
    if (m_listBattleResult.size() != 2) {
        return;
    }
    if (m_listBattleResult[0] == m_listBattleResult[1]) {
        BattleResult();
    } else {
        GameManager::Instance().ReStart(RESTART_TYPE::BattleResultUnMatch, true);
    }
}

void BattleManager::BattleResult() {
    // Needs at least one collected result. Where there are two, they were already found equal, so
    // the first speaks for both.
    const BattleResultInfo first = m_listBattleResult.front();
    const int32_t myUID = PhotonManager::Instance().GetMyUID();
    BATTLE_RESULT eResult = BATTLE_RESULT::NONE;
    if (first.m_nWinUID == -1 && first.m_nLoseUID == -1) {
        eResult = BATTLE_RESULT::DRAW;
        // Neither side has won, so both take the losing pose.
        m_cPlayer.PlayAction(ACTION_STATE::LOSE, -1, -1);
        m_cEnemy.PlayAction(ACTION_STATE::LOSE, -1, -1);
    } else if (first.m_nWinUID == myUID) {
        eResult = BATTLE_RESULT::WIN;
        m_cPlayer.PlayAction(ACTION_STATE::WIN, -1, -1);
        m_cEnemy.PlayAction(ACTION_STATE::LOSE, -1, -1);
    } else if (first.m_nLoseUID == myUID) {
        eResult = BATTLE_RESULT::LOSE;
        m_cPlayer.PlayAction(ACTION_STATE::LOSE, -1, -1);
        // A result naming the local player on neither side falls through to a restart, without
        // touching the rating.
        m_cEnemy.PlayAction(ACTION_STATE::WIN, -1, -1);
    } else {
        GameManager::Instance().ReStart(RESTART_TYPE::BattleResultType, true);
        return;
    }
    // The handle is not kept, so the Reset inside this routine cannot stop the routine itself.
    RoutineScheduler::Instance().Start(nullptr, BattleResultRoutine(eResult, m_cEnemy.GetRating()));
}

Routine BattleManager::BattleResultRoutine(BATTLE_RESULT eResult, int32_t nEnemyRating) {
    Outcome outcome{eResult, 0, 0};
    // Only rating battles change rating, gold and win counts; others report 0 for both amounts.
    if (m_eBattleType == BATTLE_TYPE::RATING) {
        outcome = SetELO(eResult, nEnemyRating);
    }
    Log::Info(UtilityClass::StrFormat("Battle result: {0}, rating {1}, gold {2}", eResult,
                                      outcome.m_nRatingChange, outcome.m_nGold));
    // Puts the state back to NONE before the first wait, so OnUpdate cannot settle the same result
    // again during the save.
    Reset();
    m_cLastOutcome = outcome;
    if (UIBattle* screen = GetUIBattle()) {
        screen->BattleEndUI(outcome.m_eResult, outcome.m_nRatingChange, outcome.m_nGold);
    }
    // Every finished battle clears the ongoing-battle record, friend battles too: a record left
    // behind would make the next sign-in treat the battle as abandoned.
    co_await DBManager::Instance().SetBattleData(true, 0, 0, "", BATTLE_TYPE::FRIEND, false);
    PhotonManager::Instance().BattleEnd();
    if (!m_bHeadless) {
        UIManager::Instance().ShowBlockNetwork(false, true);
    }
}

// Writes the outcome into the user data and returns the changes for display; storing the battle
// record is left to the callers.
BattleManager::Outcome BattleManager::SetELO(BATTLE_RESULT eResult, int32_t nEnemyRating) {
    UserData& user = UserManager::Instance().GetUserData();
    const int32_t own = user.m_nRating;
    // The expected score is between 0 and 1. Equal ratings give 0.5, an opponent 1000 points
    // higher gives 1 / 11, about 0.09.
    const float e = 1.0f / (1.0f + std::pow(10.0f, static_cast<float>(nEnemyRating - own) / 1000.0f));
    Outcome outcome{eResult, 0, 0};
    switch (eResult) {
        case BATTLE_RESULT::WIN:
            // A win between equals brings 30 points, against an opponent 1000 higher 55. The
            // minimum of 1 covers wins over far weaker opponents, where rounding would give 0.
            outcome.m_nRatingChange = std::max(1, static_cast<int32_t>(RoundHalfEven((1.0f - e) * 60.0f)));
            user.m_nRating = own + outcome.m_nRatingChange;
            outcome.m_nGold = user.m_nClass() + 20;
            ++user.m_nWin;
            ++user.m_nWinningStreak;
            break;
        case BATTLE_RESULT::LOSE:
            // Negative or zero: a loss between equals costs 30 points, against an opponent 1000
            // higher only 5.
            outcome.m_nRatingChange = static_cast<int32_t>(RoundHalfEven((0.0f - e) * 60.0f));
            user.m_nRating = own + outcome.m_nRatingChange;
            outcome.m_nGold = 5;
            ++user.m_nLose;
            user.m_nWinningStreak = 0;
            break;
        case BATTLE_RESULT::DRAW:
            // A draw leaves both the rating and the winning streak as they are.
            outcome.m_nGold = 10;
            ++user.m_nDraw;
            break;
        default:
            break;
    }
    user.m_nGold += outcome.m_nGold;
    return outcome;
}

void BattleManager::ExitBattle() {
    for (Player* fighter : m_listPlayer) {
        fighter->ExitBattle();
    }
    GameManager::Instance().ChangeGameScene(GAME_SCENE::LOBBY);
}

void BattleManager::ShowSystemMessage(int32_t nText, const std::string& strValue) {
    if (m_bHeadless) {
        return;
    }
    UIManager::Instance().ShowMessageSystem(
        UtilityClass::StrFormat(TableManager::Instance().GetText(nText), strValue), kSystemMessageTime);
}

void BattleManager::SetSPUp(int32_t nSPUp) {
    // Repeated or older steps are dropped, so the message shows once per step and the income never
    // falls. The player's value stands for both, since both are set together.
    if (m_cPlayer.GetSPUp() >= nSPUp) {
        return;
    }
    ShowSystemMessage(kTextSPUp, std::to_string(nSPUp));
    m_cPlayer.SetSPUp(nSPUp);
    m_cEnemy.SetSPUp(nSPUp);
}

void BattleManager::SetDamageUp(float fDamageUp) {
    // Only a higher total counts, so the second client's report of the same step has no effect.
    if (fDamageUp <= m_fDamageUp) {
        return;
    }
    ShowSystemMessage(kTextDamageUp, UtilityClass::StrFormat("{0}%", fDamageUp));
    m_fDamageUp = fDamageUp;
}

void BattleManager::SetBattleTime(int32_t nSenderUID, float fTime) {
    // Only the opponent's messages prove that it is still there; the client's own must not clear
    // the silence timer.
    if (nSenderUID == m_cEnemy.GetUID()) {
        m_fEnemyLeaveTimer = 0.0f;
        m_bEnemyLeave = false;
    }
    // The clock only moves forward: at 40.0 a received 41.5 is taken over and 39.0 is ignored.
    // This draws both clients towards the faster clock.
    if (fTime > m_fBattleTime) {
        m_fBattleTime = fTime;
    }
}

bool BattleManager::TryBattleReJoin() {
    // Rejoining needs a running fight that began less than m_nBattleReJoinTime ago by server time.
    if (TutorialManager::Instance().IsRunning() || !Fighting(m_eBattleState) ||
        UtilityClass::GetServerTimeSecond() - m_nBattleStartServerTime >= GameDefine::m_nBattleReJoinTime) {
        return false;
    }
    // Saved first because Reset clears the start time. The room name, battle type and AI mode are
    // not touched by Reset and can be read after it.
    const int64_t startTime = m_nBattleStartServerTime;
    const int32_t enemyRating = m_cEnemy.GetRating();
    PhotonManager& photon = PhotonManager::Instance();
    photon.Reset();
    Reset();
    m_nBattleStartServerTime = startTime;
    // Kept for ReJoinBattleLose, which needs the opponent's rating if the rejoin fails.
    m_nReJoinEnemyRating = enemyRating;
    photon.ReJoinRoom(m_strRoomName, startTime, m_eBattleType, m_bAIMode);
    // Comes after Reset, which hides the loading screen.
    ShowLoading();
    return true;
}

void BattleManager::EndReJoin() {
    // Ignored outside a rejoin or while the catch-up already runs, so the gauges are not drawn
    // twice.
    if (!m_bReJoin || m_cEndReJoinRoutine) {
        return;
    }
    m_cEndReJoinRoutine = RoutineScheduler::Instance().Start(nullptr, EndReJoinRoutine());
}

Routine BattleManager::EndReJoinRoutine() {
    if (m_bAIMode) {
        m_cBattleAI.ResetSkillTime();
        // The opponent's gauge starts well ahead of the player's, so it is likely to strike first.
        m_cPlayer.SetSpeedGauge(Random::Range(0.0f, 0.3f));
        m_cEnemy.SetSpeedGauge(Random::Range(0.65f, 0.95f));
        // The computer opponent catches up with the time the player was away.
        const auto away = static_cast<float>(UtilityClass::GetServerTimeSecond() - m_nBattleStartServerTime) -
                          m_fBattleTime - 5.0f;
        Time::SetTimeScale(kCatchUpTimeScale);
        // The wait is the missed time less 5 s, held between 3 and 20. If the battle began 60 s
        // ago and its clock shows 40, it is 15.
        co_await WaitForSeconds{std::max(3.0f, std::min(20.0f, away))};
        Time::SetTimeScale(1.0f);
    }
    // Cleared before m_bReJoin, so a later Reset does not treat the finished catch-up as still
    // running.
    m_cEndReJoinRoutine = {};
    m_bReJoin = false;
    if (UIBattle* screen = GetUIBattle()) {
        screen->EndReJoin();
    }
    HideLoading();
}

UIBattle* BattleManager::GetUIBattle() const {
    // Callers must expect nullptr: a headless battle has no screen, and the UI manager may not
    // exist.
    if (m_bHeadless || !UIManager::hasInstance()) {
        return nullptr;
    }
    return UIManager::Instance().GetBattle();
}

UIBattleLoading* BattleManager::GetUIBattleLoading() const {
    UIBattleLoading* loading = m_cUIBattleLoading.get();
    // An inactive loading screen counts as none, so ShowLoading loads a fresh one.
    return loading != nullptr && loading->gameObject()->activeSelf() ? loading : nullptr;
}

void BattleManager::ShowLoading() {
    // The flag is set even when no screen can be drawn.
    m_bLoadingShown = true;
    m_fLoadingTimer = 0.0f;
    if (GetUIBattle() == nullptr) {
        return;
    }
    if (GetUIBattleLoading() == nullptr) {
        m_cUIBattleLoading = ObjectManager::Instance().LoadUI<UIBattleLoading>(GameDefine::m_strPathUIBattle);
    }
    if (UIBattleLoading* loading = m_cUIBattleLoading.get()) {
        loading->Reset();
    }
}

void BattleManager::HideLoading() {
    m_bLoadingShown = false;
    if (UIBattleLoading* loading = GetUIBattleLoading()) {
        loading->LoadComplete();
    }
    // Dropping the reference makes the next ShowLoading start with a new screen.
    m_cUIBattleLoading = ObjectRef<UIBattleLoading>();
}

// The bar creeps on in real time while the battle loads or a rejoin replays.
void BattleManager::UpdateLoadingGauge() {
    UIBattleLoading* loading = GetUIBattleLoading();
    const bool replaying = m_bReJoin && Fighting(m_eBattleState);
    if (loading == nullptr || (m_eBattleState != BATTLE_STATE::BATTLE_LOAD && !replaying)) {
        return;
    }
    // Unscaled time keeps the bar at its usual pace during the tenfold catch-up. The timer starts
    // at 0, so the first step comes at once, then 1 to 3 percent every 0.05 to 0.15 s.
    m_fLoadingTimer -= Time::unscaledDeltaTime();
    if (m_fLoadingTimer < 0.0f) {
        m_fLoadingTimer = Random::Range(0.05f, 0.15f);
        loading->AddLoadingPersent(Random::RangeInclusive(1, 3));
    }
}

void BattleManager::ShowEmoticonEnemy(int32_t nIndex) {
    // Remembered even when no screen is there to show it; the next load sets it back to 0.
    m_nEmoticonEnemy = nIndex;
    if (UIBattle* screen = GetUIBattle()) {
        screen->ShowEmoticonEnemy(nIndex);
    }
}

void BattleManager::FailReJoin() {
    // A rejoin that fails is booked as a loss before the battle state is cleared.
    ReJoinBattleLose();
    Reset();
}

void BattleManager::ReJoinBattleLose() {
    SetELO(BATTLE_RESULT::LOSE, m_nReJoinEnemyRating);
    // Clears the ongoing-battle record without waiting for the save, since this method is no
    // coroutine.
    DBManager::Instance().SetBattleData(true, 0, 0, "", BATTLE_TYPE::FRIEND, false);
}

Player* BattleManager::GetPlayerUID(int32_t nUID) {
    if (m_cPlayer.GetUID() == nUID) {
        return &m_cPlayer;
    }
    if (m_cEnemy.GetUID() == nUID) {
        return &m_cEnemy;
    }
    // A UID belonging to neither fighter gives nullptr, which callers must handle.
    return nullptr;
}

Player* BattleManager::GetTargetUID(int32_t nUID) {
    for (Player* fighter : m_listPlayer) {
        // Returns the first fighter with a different UID, so a UID that fits neither yields the
        // local player, not nullptr.
        if (fighter->GetUID() != nUID) {
            return fighter;
        }
    }
    return nullptr;
}

void BattleManager::SetBattleState(BATTLE_STATE eState) {
    // An ended battle can only go to NONE. Without this, an attack motion running out after the
    // end would set BATTLE_DOING and revive the fight.
    if (m_eBattleState == BATTLE_STATE::BATTLE_END && eState != BATTLE_STATE::NONE) {
        return;
    }
    m_eBattleState = eState;
}
