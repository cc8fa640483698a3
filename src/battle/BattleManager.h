#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleCore.h"
#include "battle/BattleEvents.h"
#include "frame/GameEnums.h"
#include "frame/SingletonT.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/GameObjectRef.h"

class Animator;
class EffectData;
class UIBattle;
class UIBattleLoading;

// The local game's battle: it drives one `BattleCore` (the rules) and presents it. It hands the
// room's messages in and raises the core's through PhotonManager, runs the load routine (the
// ongoing-battle record, the loading screen, the character models) and the start sequence (the
// ready banner), forwards what the core shows to the battle screen and the sound, shows the result
// the host settled (rating, gold, record) and runs the rejoin with the computer's catch-up.
class BattleManager : public SingletonT<BattleManager>, private BattleEvents {
public:
    // What the battle screen shows at the end.
    struct Outcome {
        BATTLE_RESULT m_eResult = BATTLE_RESULT::NONE;
        int64_t m_nRatingChange = 0;
        int32_t m_nGold = 0;
    };

    void Init();
    void Reset();
    void OnUpdate();

    // The core that holds the rules of this client's battle.
    BattleCore& GetCore() { return m_cCore; }
    // Applies the room's queued messages (once a frame, by the dispatch of PhotonManager).
    void Dispatch();
    void BattleLoad(const std::vector<ProtoBattleUser>& listBattleUser);
    void BattleStart();
    void SendBattleEnd(BATTLE_RESULT eResult) { m_cCore.SendBattleEnd(eResult); }
    // Builds and announces the computer opponent of `user` (in the tutorial, a copy of the player).
    void SendBattleUserAI(const ProtoBattleUser& user, bool bTutorial);
    void BattleResult(BATTLE_RESULT eResult);
    void ExitBattle();

    void SetDamageUp(float fDamageUp) { m_cCore.SetDamageUp(fDamageUp); }
    // The damage-up in force, as a fraction (0.2 for 20 %).
    float GetDamageUp() const { return m_cCore.GetDamageUp(); }
    void SetBattleTime(float fTime) { m_cCore.SetBattleTime(fTime); }
    float GetBattleTime() const { return m_cCore.GetBattleTime(); }

    bool TryBattleReJoin();
    void EnterReJoin() { m_cCore.SetReJoin(true); }
    // True while a rejoin replays, and while its screen is still up after the replay.
    bool GetReJoin() const { return m_cCore.GetReJoin() || m_bReJoinHold; }
    void EndReJoin();
    // A rejoin the room refused ends the battle as ReJoinBattleLose does.
    void FailReJoin();
    // An abandoned battle ends: the host counts a rating battle as lost against the rating it
    // recorded, a friend battle as nothing, and clears the ongoing-battle record either way.
    void ReJoinBattleLose();
    void SetBattleStartServerTime(int64_t nTime) { m_nBattleStartServerTime = nTime; }
    int64_t GetBattleStartServerTime() const { return m_nBattleStartServerTime; }

    // The opponent's emoticon on the battle screen; the battle keeps the last one asked for since
    // it loaded (0: none).
    void ShowEmoticonEnemy(int32_t nIndex);
    int32_t GetEmoticonEnemy() const { return m_cCore.GetEmoticonEnemy(); }

    Player& GetPlayer() { return m_cCore.GetPlayer(); }
    Player& GetEnemy() { return m_cCore.GetEnemy(); }
    // The fighter with that UID, or nullptr when neither has it.
    Player* GetPlayerUID(int32_t nUID) { return m_cCore.GetPlayerUID(nUID); }
    // The first fighter whose UID differs.
    Player* GetTargetUID(int32_t nUID) { return m_cCore.GetTargetUID(nUID); }
    BATTLE_STATE GetBattleState() const { return m_cCore.GetBattleState(); }
    // Once the battle has ended only NONE may be written.
    void SetBattleState(BATTLE_STATE eState) { m_cCore.SetBattleState(eState); }
    BATTLE_TYPE GetBattleType() const { return m_cCore.GetBattleType(); }
    void SetBattleType(BATTLE_TYPE eType) { m_cCore.SetBattleType(eType); }
    bool GetAIMode() const { return m_cCore.GetAIMode(); }
    void SetAIMode(bool bAIMode) { m_cCore.SetAIMode(bAIMode); }
    BattleSkill& GetBattleSkill() { return m_cCore.GetBattleSkill(); }
    BattleAI& GetBattleAI() { return m_cCore.GetBattleAI(); }
    const std::vector<BattleResultInfo>& GetBattleResultList() const { return m_cCore.GetBattleResultList(); }
    // The last battle's end as the result screen shows it.
    const Outcome& GetLastOutcome() const { return m_cLastOutcome; }
    bool KeyDownEsc() const { return m_bLoadingShown; }

    // A headless battle (the simulator) loads no character models and shows and plays nothing;
    // its rules are the same.
    void SetHeadless(bool bHeadless) { m_bHeadless = bHeadless; }
    bool GetHeadless() const { return m_bHeadless; }
    // The battle screen this battle is shown on; nullptr in a headless battle or before the
    // screens exist.
    UIBattle* GetUIBattle() const;
    // The loading screen while it is shown, else nullptr.
    UIBattleLoading* GetUIBattleLoading() const;
    // The character models of both fighters, with their animators bound to their action states.
    void LoadChars();
    // The animator that plays a fighter's action states: its character model's, or one a test binds.
    void SetAnimator(const Player& fighter, Animator* animator);

private:
    friend class SingletonT<BattleManager>;
    BattleManager();

    // What the core tells: the messages go to the room, the rest to the screen and the sound.
    void Send(const BattleMessageBody& body) override;
    void OnFightersAnnounced(const std::vector<ProtoBattleUser>& listUser) override;
    void OnAllLoaded() override { BattleStart(); }
    void OnFightOver() override;
    void OnReplayEnd() override { EndReJoin(); }
    void OnResult(BATTLE_RESULT eResult) override { BattleResult(eResult); }
    void OnResultMismatch() override;
    void OnHPChanged(const Player& fighter) override;
    void OnGaugeChanged(const Player& fighter) override;
    void OnSPChanged(const Player& fighter) override;
    void OnCardsChanged(const Player& fighter) override;
    void OnCardAnimation(const Player& fighter, BATTLE_CARD_UI_TYPE eType, int32_t nIndex,
                         CARD_ANI_STATE eState) override;
    void OnShopReset(const Player& fighter) override;
    void OnTapRefused(const Player& fighter, int32_t nText) override;
    void OnActionPlayed(const Player& fighter, ACTION_STATE eState) override;
    void OnText(const Player& fighter, const std::string& text, CARD_TYPE eCardType, bool bCritical) override;
    void OnCameraShake(float fStrength) override;
    void OnCardEffect(const Player& user, int32_t nCardID, int32_t nGrade, ACTION_STATE eAction,
                      CARD_TIMING eTiming) override;
    void OnHit(const Player& target) override;
    void OnBomb(const Player& target) override;
    void OnBuffAdded(const Player& holder, const BuffInfo& info) override;
    void OnBuffRemoved(const Player& holder, int32_t nIndex, bool bRemoval) override;
    void OnTurnProcessed(const Player& holder) override;
    void OnStep(int32_t nText, const std::string& strValue) override;
    void OnEmoticon(int32_t nSenderUID, int32_t nIndex) override;
    bool HoldAt(TUTORIAL_STEP eStep) override;
    bool IsHeld() const override;

    Routine BattleLoadRoutine(std::vector<ProtoBattleUser> listBattleUser);
    Routine BattleStartRoutine();
    Routine BattleResultRoutine(BATTLE_RESULT eResult);
    Routine EndReJoinRoutine();
    void ShowLoading();
    void HideLoading();
    void UpdateLoadingGauge();
    void StopRoutine(Coroutine& routine);
    void UnLoadChars();
    size_t Slot(const Player& fighter) const { return &fighter == &m_cCore.GetPlayer() ? 0 : 1; }
    // The effects of each fighter's buffs, in the order of its buff list.
    std::vector<ObjectRef<EffectData>>& BuffEffects(const Player& holder) {
        return m_arrBuffEffect[Slot(holder)];
    }

    BattleCore m_cCore;
    int64_t m_nBattleStartServerTime = 0;
    std::string m_strRoomName;
    Coroutine m_cLoadRoutine;
    Coroutine m_cStartRoutine;
    Coroutine m_cEndReJoinRoutine;
    bool m_bStartRunning = false;
    bool m_bLoadingShown = false;
    ObjectRef<UIBattleLoading> m_cUIBattleLoading;
    float m_fLoadingTimer = 0.0f;
    float m_fLoadingShownAt = 0.0f;
    bool m_bReJoinHold = false;
    bool m_bHeadless = false;
    Outcome m_cLastOutcome;
    std::array<GameObjectRef, 2> m_arrChar;
    std::array<ObjectRef<Animator>, 2> m_arrAnimator;
    std::array<std::vector<ObjectRef<EffectData>>, 2> m_arrBuffEffect;
};
