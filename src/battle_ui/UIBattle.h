#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "battle_ui/UIPlayer.h"
#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class Animator;
class Battle_Card;
class BuffInfo;
class Button;
class GameObject;
class Image;
class Player;
class Text;
class UIResult;

// The battle screen: both fighter panels, the player's five inventory and five shop slots, the SP
// counter, the shop reset, the clock, the give-up button, the emoticons and the ready banner. The
// battle rules call it to refresh and animate; it hands the player's taps back to them. It only
// ever shows the local player's cards and SP. While a rejoin replays the battle it shows no damage
// texts, effects, emoticons or shakes.
class UIBattle : public Component, public IShowcase {
public:
    static constexpr int kSlotCount = 5;

    void Awake() override;
    void Update() override;
    // A fight in its middle: both fighters, buffs, effects and damage texts.
    void Showcase() override;

    void Show(bool show);
    void BattleEnter();
    void BattleReadyOn();
    void BattleReadyIdle();
    void BattleReadyOff();
    void BattleStart();
    // The end of the battle: the battle-over messages, then the win or lose screen.
    void BattleEndUI(BATTLE_RESULT eResult, int32_t nRatingChange, int32_t nGold);
    void EndReJoin();

    void RefreshUI();
    void RefreshHPUI();
    void RefreshSpeedUI();
    void RefreshSPUI(SP_ANI_STATE eState);
    void PlayResetShopAni(ANI_STATE eState);
    void PlayCardAni(BATTLE_CARD_UI_TYPE eType, int32_t nIndex, CARD_ANI_STATE eState);
    CARD_ANI_STATE GetCardAniState(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) const;

    void ShowEmoticonEnemy(int32_t nIndex);
    void CameraShake(float fStrength);
    void ShowDamage(const Player& fighter, const std::string& text, CARD_TYPE eCardType, bool bCritical);
    void SetPlayerInfo(PLAYER_TYPE eType, GameObject* model);
    void SetPlayerEffect(PLAYER_TYPE eType, GameObject* effect);
    void AddBuff(PLAYER_TYPE eType, const BuffInfo& info);
    void ProcessTurnBuff(PLAYER_TYPE eType);
    void RemoveBuff(PLAYER_TYPE eType, int32_t nIndex);
    void ShowEffectCardSkill(const Player& fighter, int32_t nCardID, int32_t nGrade, CARD_TIMING eTiming);
    void ShowEffectCharAni(const Player& fighter, ACTION_STATE eState, CARD_TIMING eTiming);

    // True when the back key closed the open emoticon list.
    bool KeyDownEsc();
    void OnClickShopReset();
    void OnClickGiveUp();
    void OnClickEmotionOn();
    void OnClickEmotionOff();
    void OnClickEmoticon(int32_t nIndex);

    UIPlayer& GetUIPlayer(PLAYER_TYPE eType);
    Battle_Card* GetBattleCard(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) const;
    Text* GetTimeText() const { return m_textTime; }
    SP_ANI_STATE GetSPAniState() const { return m_eSPAniState; }
    // The win screen for WIN, the lose screen for every other result.
    UIResult* GetResult(BATTLE_RESULT eResult) const {
        return m_arrResult[eResult == BATTLE_RESULT::WIN ? 0 : 1];
    }

private:
    Routine EnemyEmoticonRoutine(float fMinWait, float fMaxWait);
    Routine ShowcaseHit();
    Routine BattleEndRoutine(BATTLE_RESULT eResult, int32_t nRatingChange, int32_t nGold);
    void StartEnemyEmoticon(int32_t nRate, float fMinWait, float fMaxWait);
    void PlayReady(const std::string& state);
    void Shake(GameObject* layer, float fStrength);
    static bool BattleOver();

    std::array<UIPlayer, 2> m_listUIPlayer;
    std::array<Battle_Card*, kSlotCount> m_arrInven{};
    std::array<Battle_Card*, kSlotCount> m_arrShop{};
    GameObject* m_goBg = nullptr;
    GameObject* m_goCharacter = nullptr;
    Button* m_btnReset = nullptr;
    Animator* m_aniReset = nullptr;
    Image* m_imgReset = nullptr;
    Animator* m_aniGold = nullptr;
    Text* m_textGold = nullptr;
    GameObject* m_goReady = nullptr;
    Animator* m_aniReady = nullptr;
    Image* m_imgReadyPlayer = nullptr;
    Text* m_textReadyPlayer = nullptr;
    Image* m_imgReadyEnemy = nullptr;
    Text* m_textReadyEnemy = nullptr;
    Text* m_textTime = nullptr;
    GameObject* m_goEmoticonOn = nullptr;
    GameObject* m_goEmoticonOff = nullptr;
    std::array<UIResult*, 2> m_arrResult{};

    SP_ANI_STATE m_eSPAniState = SP_ANI_STATE::IDLE;
    ANI_STATE m_eResetShopAniState = ANI_STATE::IDLE;
    float m_fShowTime = 0.0f;
};
