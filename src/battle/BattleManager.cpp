/*
 * Runs a battle for the game client around a `BattleCore`: it feeds the core room messages and
 * frame time, and turns the core's events into network sends, screen updates, sounds and models.
 * The fighters' announcement starts the load routine, `BattleStart` then runs the ready sequence
 * up to the core's own start, and the result routine closes the record, resets and shows the end.
 * A rejoin resets everything, enters the same room again and replays behind the loading screen.
 * The coroutine handles double as "still running" flags, so they are cleared as carefully as they
 * are set. A headless battle takes the same path without screen, models or sound.
 */
#include "battle/BattleManager.h"

#include <algorithm>

#include "account/DBManager.h"
#include "battle_ui/EffectData.h"
#include "battle_ui/UIBattle.h"
#include "battle_ui/UIBattleLoading.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/SoundManager.h"
#include "frame/TutorialManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "net/PhotonData.h"
#include "net/PhotonManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Time.h"
#include "tables/TableManager.h"

namespace {

constexpr float kSystemMessageTime = 2.5f;
constexpr float kShopMessageTime = 0.8f;
// A replay takes a frame or two; the rejoin screen stays up this long at least (the battle goes on
// behind it), so it reads as a screen and not as a flash.
constexpr float kReJoinShowTime = 0.75f;

// The two states in which a fight is under way, between turns or in an action. Only then can a
// rejoin begin, and only then does a replay keep the loading bar moving.
bool Fighting(BATTLE_STATE eState) {
    return eState == BATTLE_STATE::BATTLE_DOING || eState == BATTLE_STATE::BATTLE_ACTION;
}

}  // namespace

BattleManager::BattleManager() : m_cCore(TableManager::Instance(), *this) {
    // The core then waits for this class to call `Load` and `Start` instead of doing both by
    // itself, which leaves time for the loading screen and the ready sequence.
    m_cCore.SetPresented(true);
}

void BattleManager::Init() {
    m_cCore.Reset();
}

// Returns to "no battle" and can be called at any stage. The room name survives, which
// `TryBattleReJoin` needs, but the start time does not, so that method saves it first. The models
// also stay loaded: `ExitBattle` or the next `LoadChars` removes them.
void BattleManager::Reset() {
    m_nBattleStartServerTime = 0;
    // `EndReJoinRoutine` may be stopped below while it waits, and would then never clear this flag
    // itself.
    m_bReJoinHold = false;
    m_cCore.Reset();
    HideLoading();
    // A reset battle neither goes on loading nor starts.
    StopRoutine(m_cLoadRoutine);
    StopRoutine(m_cStartRoutine);
    m_bStartRunning = false;
    if (m_cEndReJoinRoutine) {
        StopRoutine(m_cEndReJoinRoutine);
        if (UIBattle* screen = GetUIBattle()) {
            screen->EndReJoin();
        }
    }
}

// Stops a routine if there is one and empties the caller's handle. Emptying matters because
// `BattleStart` and `EndReJoin` refuse to run while their handle is set; a stale one would block
// the next battle.
void BattleManager::StopRoutine(Coroutine& routine) {
    if (routine) {
        RoutineScheduler::Instance().Stop(nullptr, routine);
        routine = {};
    }
}

void BattleManager::Dispatch() {
    // Who this client is and what battle it plays are settled by the room before the fighters
    // are announced.
    if (m_cCore.GetBattleState() == BATTLE_STATE::NONE) {
        // Read again on each dispatch while the state is NONE and fixed from then on, so the actor
        // number cannot change under a battle that has begun.
        m_cCore.SetMyUID(PhotonManager::Instance().GetMyUID());
    }
    m_cCore.SetTutorial(TutorialManager::Instance().IsRunning());
    if (m_cCore.GetReJoin() && m_nBattleStartServerTime > 0) {
        // The ceiling is the server time passed since the start: a battle begun at second 1000 and
        // replayed at 1090 may have a clock of up to 90 seconds. A start time of 0 means none is
        // known, and the ceiling is left as it was.
        m_cCore.SetClockCeiling(
            static_cast<float>(UtilityClass::GetServerTimeSecond() - m_nBattleStartServerTime));
    }
    m_cCore.Dispatch();
}

void BattleManager::SendBattleUserAI(const ProtoBattleUser& user, bool bTutorial) {
    // Set here so that the announcement does not depend on an earlier `Dispatch` having passed on
    // the UID. The seed given here lasts only until `BattleLoad` seeds the stream again.
    m_cCore.SetMyUID(PhotonManager::Instance().GetMyUID());
    m_cCore.Seed(Random::NextBits());
    m_cCore.GetBattleAI().SendBattleUserAI(user, bTutorial);
}

void BattleManager::Send(const BattleMessageBody& body) {
    // The generic lambda is compiled for each kind of message the variant can hold, so a new kind
    // needs a matching `PhotonData` constructor or this line does not build.
    std::visit([](const auto& message) { PhotonManager::Instance().Send(PhotonData(message)); }, body);
}

void BattleManager::OnFightersAnnounced(const std::vector<ProtoBattleUser>& listUser) {
    BattleLoad(listUser);
}

void BattleManager::BattleLoad(const std::vector<ProtoBattleUser>& listBattleUser) {
    // The battle's own stream, drawn from the game's so that a seeded run plays the same battle.
    m_cCore.Seed(Random::NextBits());
    // A second announcement replaces a load still in progress; two load routines would both load
    // the core and the models.
    StopRoutine(m_cLoadRoutine);
    m_cLoadRoutine = RoutineScheduler::Instance().Start(nullptr, BattleLoadRoutine(listBattleUser));
}

// The list is taken by value because the coroutine outlives the call that starts it: a reference
// could dangle after the first `co_await`.
Routine BattleManager::BattleLoadRoutine(std::vector<ProtoBattleUser> listBattleUser) {
    PhotonManager& photon = PhotonManager::Instance();
    // Leaving NONE stops `Dispatch` from changing the UID. `BattleStart` also asks for this state,
    // but still refuses while the load routine's handle is set.
    m_cCore.SetBattleState(BATTLE_STATE::BATTLE_LOAD);
    m_strRoomName = photon.GetRoomName();
    m_bStartRunning = false;
    ShowLoading();

    // The tutorial battle leaves no ongoing-battle record: it is neither rejoined nor counted lost.
    if (!GetReJoin() && !m_cCore.IsTutorial()) {
        // The host keeps the record, with the opponent's rating as it has it.
        m_nBattleStartServerTime = UtilityClass::GetServerTimeSecond();
        // The start time is taken before this wait, so the time the host needs counts as battle
        // time. The room is told of the start only after the wait has ended. A rejoin skips the
        // block and keeps the start time that `TryBattleReJoin` restored.
        co_await DBManager::Instance().BeginBattle(m_strRoomName, GetBattleType(), GetAIMode());
        photon.BattleStart();
    }

    co_await NextFrame{};
    if (!m_bHeadless) {
        UIManager::Instance().ShowBlockNetwork(false, true);
    }
    if (UIBattleLoading* loading = GetUIBattleLoading()) {
        // The bar jumps to somewhere from 50 to 74; `UpdateLoadingGauge` adds to it in small
        // steps, and the start sequence sets it to 100.
        loading->SetLoadingPersent(Random::RangeInclusive(50, 74));
    }
    // Emptied before `Load`, since `BattleStart` turns down calls while this handle is set and the
    // battle would then never start.
    m_cLoadRoutine = {};
    // `LoadChars` takes the character IDs from the core's fighters, so the core has to be loaded
    // first.
    m_cCore.Load(listBattleUser);
    LoadChars();
}

void BattleManager::LoadChars() {
    // Frees the models of an earlier battle, which `Reset` leaves in place; overwriting the
    // handles would lose them.
    UnLoadChars();
    for (const Player* fighter : {&m_cCore.GetPlayer(), &m_cCore.GetEnemy()}) {
        const size_t slot = Slot(*fighter);
        GameObject* model = m_bHeadless
                                ? nullptr
                                : ObjectManager::Instance().LoadChar(fighter->GetCharID(), false, slot == 0);
        m_arrChar[slot] = GameObjectRef(model);
        if (UIBattle* screen = GetUIBattle()) {
            screen->SetPlayerInfo(fighter->GetPlayerType(), model);
        }
        // Without a model the action states run on the character table's times alone.
        m_arrAnimator[slot] = model != nullptr ? model->GetComponentInChildren<Animator>(true) : nullptr;
    }
}

void BattleManager::UnLoadChars() {
    // The models may be gone already (the engine was reset): a handle knows.
    for (size_t slot = 0; slot < m_arrChar.size(); ++slot) {
        if (GameObject* model = m_arrChar[slot].get()) {
            ObjectManager::Instance().UnLoadChar(model);
        }
        m_arrChar[slot] = GameObjectRef();
        m_arrAnimator[slot] = nullptr;
    }
}

void BattleManager::SetAnimator(const Player& fighter, Animator* animator) {
    // Replaces the animator that `OnActionPlayed` uses for this fighter. It holds until
    // `LoadChars` or `UnLoadChars` writes the slot again.
    m_arrAnimator[Slot(fighter)] = animator;
}

void BattleManager::BattleStart() {
    // The start sequence runs once per battle, and only for a loaded one.
    if (m_bStartRunning || m_cCore.GetBattleState() != BATTLE_STATE::BATTLE_LOAD || m_cLoadRoutine) {
        return;
    }
    // Stays true after the routine has ended, so a later call is refused as well; only `Reset` or
    // a new load clears it.
    m_bStartRunning = true;
    m_cStartRoutine = RoutineScheduler::Instance().Start(nullptr, BattleStartRoutine());
}

Routine BattleManager::BattleStartRoutine() {
    if (!m_bHeadless) {
        GameManager::Instance().ChangeGameScene(GAME_SCENE::BATTLE);
    }
    // A rejoined battle skips the ready sequence and its waits, and leaves the loading screen up:
    // the replay runs behind it until `EndReJoin`. In the other case the screen is looked up anew
    // after each wait, because it may be gone by then.
    if (!GetReJoin()) {
        if (UIBattleLoading* loading = GetUIBattleLoading()) {
            loading->SetLoadingPersent(100);
        }
        co_await NextFrame{};
        HideLoading();
        if (UIBattle* screen = GetUIBattle()) {
            screen->BattleReadyOn();
        }
        co_await WaitForSeconds{GameDefine::m_fBattleReadyOnTime};
        if (UIBattle* screen = GetUIBattle()) {
            screen->BattleReadyIdle();
        }
        co_await WaitForSeconds{GameDefine::m_fBattleReadyIdleTime};
        if (UIBattle* screen = GetUIBattle()) {
            screen->BattleReadyOff();
        }
        co_await WaitForSeconds{GameDefine::m_fBattleReadyOffTime};
    }
    // The routine gives up its handle before it calls out, so a `Reset` made from those calls does
    // not try to stop the routine that is running.
    m_cStartRoutine = {};
    if (UIBattle* screen = GetUIBattle()) {
        // The screen starts before the core, so the first events of the fight reach a screen that
        // is ready for them.
        screen->BattleStart();
    }
    m_cCore.Start();
    if (!m_bHeadless) {
        SoundManager::Instance().Play(SOUND_TYPE::BGM_BATTLE);
    }
}

void BattleManager::OnUpdate() {
    // The tutorial's end hands the battle back to the normal rules at once.
    m_cCore.SetTutorial(TutorialManager::Instance().IsRunning());
    // The core runs on scaled game time, while the loading bar below runs on real time and moves
    // even when the game is slowed or paused.
    m_cCore.Update(Time::deltaTime());
    UpdateLoadingGauge();
}

void BattleManager::OnFightOver() {
    if (!m_bHeadless) {
        UIManager::Instance().ShowBlockNetwork(true, false);
    }
}

void BattleManager::OnResultMismatch() {
    GameManager::Instance().ReStart(RESTART_TYPE::BattleResultUnMatch, true);
}

void BattleManager::BattleResult(BATTLE_RESULT eResult) {
    // The handle is deliberately not kept: the routine calls `Reset` itself, which stops the
    // routines it has handles for.
    RoutineScheduler::Instance().Start(nullptr, BattleResultRoutine(eResult));
}

Routine BattleManager::BattleResultRoutine(BATTLE_RESULT eResult) {
    // The host settled the battle from the results its room carried: its answer is what the screen
    // shows. Every finished battle ends the record, friend battles too: a record left behind would
    // make the next sign-in treat the battle as abandoned.
    const CloudOperation ended = co_await DBManager::Instance().EndBattle();
    // Rating change and gold start at 0 and stay so when the host's call fails or brings no
    // result, so the end screen can be shown in either case.
    Outcome outcome{eResult, 0, 0};
    if (ended.ok() && ended.result != BATTLE_RESULT::NONE) {
        outcome.m_nRatingChange = ended.ratingChange;
        outcome.m_nGold = ended.gold;
    }
    Log::Info(UtilityClass::StrFormat("Battle result: {0}, rating {1}, gold {2}", eResult,
                                      outcome.m_nRatingChange, outcome.m_nGold));
    // Comes after the host's answer, so the core keeps its state during the wait. `Reset` does not
    // touch `m_cLastOutcome`, which can still be read once the battle is gone.
    Reset();
    m_cLastOutcome = outcome;
    if (UIBattle* screen = GetUIBattle()) {
        screen->BattleEndUI(outcome.m_eResult, outcome.m_nRatingChange, outcome.m_nGold);
    }
    PhotonManager::Instance().BattleEnd();
    if (!m_bHeadless) {
        UIManager::Instance().ShowBlockNetwork(false, true);
    }
}

void BattleManager::ExitBattle() {
    m_cCore.GetPlayer().ExitBattle();
    m_cCore.GetEnemy().ExitBattle();
    UnLoadChars();
    GameManager::Instance().ChangeGameScene(GAME_SCENE::LOBBY);
}

// Tries to return to the running fight after a lost connection. It returns false and changes
// nothing in the tutorial, outside a fight, or once the allowed time is used up; an age exactly
// equal to the limit is already too late.
bool BattleManager::TryBattleReJoin() {
    if (TutorialManager::Instance().IsRunning() || !Fighting(GetBattleState()) ||
        UtilityClass::GetServerTimeSecond() - m_nBattleStartServerTime >= GameDefine::m_nBattleReJoinTime) {
        return false;
    }
    // `Reset` sets the start time to 0, so it is saved here and put back afterwards. Without it
    // the replay would get no clock ceiling, and the next rejoin would find the battle far too
    // old.
    const int64_t startTime = m_nBattleStartServerTime;
    PhotonManager& photon = PhotonManager::Instance();
    photon.Reset();
    Reset();
    m_nBattleStartServerTime = startTime;
    photon.ReJoinRoom(m_strRoomName, startTime, GetBattleType(), GetAIMode());
    // Has to follow `Reset`, which hides the loading screen.
    ShowLoading();
    return true;
}

void BattleManager::EndReJoin() {
    // The replay can report its end more than once; the handle lets only one closing routine run
    // at a time.
    if (!GetReJoin() || m_cEndReJoinRoutine) {
        return;
    }
    m_cEndReJoinRoutine = RoutineScheduler::Instance().Start(nullptr, EndReJoinRoutine());
}

Routine BattleManager::EndReJoinRoutine() {
    // The computer of a rating battle played on at the host meanwhile: the replay has it all.
    m_cCore.SetReJoin(false);
    if (UIBattle* screen = GetUIBattle()) {
        screen->EndReJoin();
    }
    // Only the rest of the minimum is waited for: a screen shown for 0.2 seconds stays another
    // 0.55, one shown for 0.75 or longer goes at once. Real time is used so that the game's time
    // scale does not stretch the wait.
    const float shown = Time::unscaledTime() - m_fLoadingShownAt;
    if (GetUIBattleLoading() != nullptr && shown < kReJoinShowTime) {
        // The screen stays quiet behind it as during the replay.
        m_bReJoinHold = true;
        co_await WaitForSecondsRealtime{kReJoinShowTime - shown};
        m_bReJoinHold = false;
    }
    m_cEndReJoinRoutine = {};
    HideLoading();
}

void BattleManager::FailReJoin() {
    // The record is ended first, so that the next sign-in finds no battle left open; then the
    // local state is dropped.
    ReJoinBattleLose();
    Reset();
}

void BattleManager::ReJoinBattleLose() {
    DBManager::Instance().EndBattle();
}

// The battle screen, or nullptr when headless or when there is no UI manager. `hasInstance` is
// asked first, so that `Instance` is not called without one. Callers must test the result each
// time.
UIBattle* BattleManager::GetUIBattle() const {
    if (m_bHeadless || !UIManager::hasInstance()) {
        return nullptr;
    }
    return UIManager::Instance().GetBattle();
}

UIBattleLoading* BattleManager::GetUIBattleLoading() const {
    UIBattleLoading* loading = m_cUIBattleLoading.get();
    // A loading screen that exists but is inactive counts as none, so callers neither update it
    // nor close it a second time.
    return loading != nullptr && loading->gameObject()->activeSelf() ? loading : nullptr;
}

void BattleManager::ShowLoading() {
    // The time of the first showing is kept when the screen is already up. In a rejoin
    // `TryBattleReJoin` shows it and the load routine shows it again; the minimum display time
    // runs from the first of these.
    if (!m_bLoadingShown) {
        m_fLoadingShownAt = Time::unscaledTime();
    }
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
    // The handle is dropped even when no screen was active, so the next `ShowLoading` loads a new
    // one. Calling this twice does no harm.
    m_cUIBattleLoading = ObjectRef<UIBattleLoading>();
}

// The bar creeps on in real time while the battle loads or a rejoin replays.
void BattleManager::UpdateLoadingGauge() {
    UIBattleLoading* loading = GetUIBattleLoading();
    const BATTLE_STATE eState = GetBattleState();
    // A replay has already left BATTLE_LOAD and is in the fighting states, so it needs its own
    // test for the bar to go on moving.
    const bool replaying = GetReJoin() && Fighting(eState);
    if (loading == nullptr || (eState != BATTLE_STATE::BATTLE_LOAD && !replaying)) {
        return;
    }
    // Adds 1 to 3 points every 0.05 to 0.15 seconds, and at most one step a frame: the timer is
    // set afresh, so a long frame is not made up for.
    m_fLoadingTimer -= Time::unscaledDeltaTime();
    if (m_fLoadingTimer < 0.0f) {
        m_fLoadingTimer = Random::Range(0.05f, 0.15f);
        loading->AddLoadingPersent(Random::RangeInclusive(1, 3));
    }
}

void BattleManager::ShowEmoticonEnemy(int32_t nIndex) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->ShowEmoticonEnemy(nIndex);
    }
}

// What the core shows goes to the battle screen; a headless battle shows and plays nothing.

void BattleManager::OnHPChanged(const Player&) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->RefreshHPUI();
    }
}

void BattleManager::OnGaugeChanged(const Player&) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->RefreshSpeedUI();
    }
}

void BattleManager::OnSPChanged(const Player& fighter) {
    // The screen shows only the local player's SP and cards.
    UIBattle* screen = GetUIBattle();
    // Slot 0 is the player's side; changes of the opponent's SP must not redraw it.
    if (screen == nullptr || Slot(fighter) != 0) {
        return;
    }
    screen->RefreshSPUI(fighter.GetSP() != 0 ? SP_ANI_STATE::IDLE : SP_ANI_STATE::EMPTY);
    screen->RefreshUI();
}

void BattleManager::OnCardsChanged(const Player&) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->RefreshUI();
    }
}

void BattleManager::OnCardAnimation(const Player& fighter, BATTLE_CARD_UI_TYPE eType, int32_t nIndex,
                                    CARD_ANI_STATE eState) {
    UIBattle* screen = GetUIBattle();
    if (screen != nullptr && Slot(fighter) == 0) {
        screen->PlayCardAni(eType, nIndex, eState);
    }
}

void BattleManager::OnShopReset(const Player& fighter) {
    UIBattle* screen = GetUIBattle();
    if (screen != nullptr && Slot(fighter) == 0) {
        screen->PlayResetShopAni(ANI_STATE::ON);
    }
}

void BattleManager::OnTapRefused(const Player&, int32_t nText) {
    // Refusals that come up again during a replay belong to the past and are not shown.
    if (!m_bHeadless && !GetReJoin()) {
        UIManager::Instance().ShowMessage(TableManager::Instance().GetText(nText), kShopMessageTime);
    }
}

void BattleManager::OnActionPlayed(const Player& fighter, ACTION_STATE eState) {
    // Empty when the battle is headless or the model is gone; the action then simply has no motion
    // on screen.
    if (Animator* animator = m_arrAnimator[Slot(fighter)].get()) {
        animator->Play(ActionState::GetStateName(eState), 0, 0.0f);
    }
}

void BattleManager::OnText(const Player& fighter, const std::string& text, CARD_TYPE eCardType,
                           bool bCritical) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->ShowDamage(fighter, text, eCardType, bCritical);
    }
}

void BattleManager::OnCameraShake(float fStrength) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->CameraShake(fStrength);
    }
}

void BattleManager::OnCardEffect(const Player& user, int32_t nCardID, int32_t nGrade, ACTION_STATE eAction,
                                 CARD_TIMING eTiming) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->ShowEffectCharAni(user, eAction, eTiming);
        screen->ShowEffectCardSkill(user, nCardID, nGrade, eTiming);
    }
}

void BattleManager::OnHit(const Player& target) {
    const TableCharInfo* info = TableManager::Instance().GetChar(target.GetCharID());
    if (info != nullptr && !m_bHeadless) {
        SoundManager::Instance().Play(info->m_eSoundHit);
    }
}

void BattleManager::OnBomb(const Player&) {
    if (!m_bHeadless) {
        SoundManager::Instance().PlayEffectSound("Bomb_Explosion");
    }
}

// A buff's own effect stays on its holder while the buff lasts; any other goes back at once.
void BattleManager::OnBuffAdded(const Player& holder, const BuffInfo& info) {
    std::vector<ObjectRef<EffectData>>& effects = BuffEffects(holder);
    // An entry is added before any early return, even for a buff without an effect, because
    // `OnBuffRemoved` finds effects by the buff's index. With buffs A, B and C where only A and C
    // have effects, the list still has three entries and index 2 is C. The reference stays valid
    // as long as nothing else is added to the list within this call.
    ObjectRef<EffectData>& kept = effects.emplace_back();
    UIBattle* screen = GetUIBattle();
    if (screen == nullptr) {
        return;
    }
    if (const TableSkillInfo* row =
            TableManager::Instance().GetSkillInfo(info.m_nSkillID, info.m_eSkillType)) {
        if (GameObject* effect = ObjectManager::Instance().LoadEffect(*row)) {
            auto* data = effect->GetComponent<EffectData>();
            if (data == nullptr || data->EffectTimeing != CARD_TIMING::BUFF) {
                ObjectManager::Instance().UnLoadEffect(effect);
            } else {
                screen->SetPlayerEffect(holder.GetPlayerType(), effect);
                kept = ObjectRef<EffectData>(data);
            }
        }
    }
    // Runs with or without an effect, so the screen's buffs keep the same indexes that
    // `RemoveBuff` is given later.
    screen->AddBuff(holder.GetPlayerType(), info);
}

void BattleManager::OnBuffRemoved(const Player& holder, int32_t nIndex, bool bRemoval) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->RemoveBuff(holder.GetPlayerType(), nIndex);
    }
    std::vector<ObjectRef<EffectData>>& effects = BuffEffects(holder);
    // An index without an entry is ignored; erasing there would be undefined behaviour.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= effects.size()) {
        return;
    }
    // The effect of a buff that ended plays its way out; a replaced one goes straight back.
    if (EffectData* effect = effects[static_cast<size_t>(nIndex)].get()) {
        if (bRemoval) {
            effect->RemoveBuff();
        } else {
            ObjectManager::Instance().UnLoadEffect(effect->gameObject());
        }
    }
    // Erased even when the entry holds no effect: the later ones move down by one, as the
    // remaining buffs do.
    effects.erase(effects.begin() + nIndex);
}

void BattleManager::OnTurnProcessed(const Player& holder) {
    if (UIBattle* screen = GetUIBattle()) {
        screen->ProcessTurnBuff(holder.GetPlayerType());
    }
}

void BattleManager::OnStep(int32_t nText, const std::string& strValue) {
    if (m_bHeadless) {
        return;
    }
    // The table's text is the pattern, and the step's value is put into its placeholder.
    UIManager::Instance().ShowMessageSystem(
        UtilityClass::StrFormat(TableManager::Instance().GetText(nText), strValue), kSystemMessageTime);
}

void BattleManager::OnEmoticon(int32_t, int32_t nIndex) {
    ShowEmoticonEnemy(nIndex);
}

bool BattleManager::HoldAt(TUTORIAL_STEP eStep) {
    // Unlike `IsHeld`, this is more than a question: it can bring up the explanation for the step.
    return TutorialManager::Instance().ShowNextUIAt(eStep);
}

bool BattleManager::IsHeld() const {
    return TutorialManager::Instance().GetShowUI();
}
