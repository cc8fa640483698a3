#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/GameEnums.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Vector.h"
#include "platform/ui/GameObjectRef.h"

class Animator;
class BuffInfo;
class IconBuff;
class Image;
class Player;
class Text;

// One fighter's panel on the battle screen: rank, nickname, HP with its shield, the speed gauge,
// the five battle stats, the buff icons, the floating damage texts and the emoticon bubble; and
// the spot where the fighter's model stands with the effects on it.
class UIPlayer {
public:
    static constexpr int m_nUITextDamageCount = 6;

    // One floating text and the animator that pops it.
    struct DamageInfo {
        Text* m_text = nullptr;
        Animator* m_ani = nullptr;
    };

    // Once, with the battle screen's root; later calls change nothing.
    void Init(PLAYER_TYPE eType, GameObject* screen);
    // Each battle: no buff icons, no emoticon, no floating text.
    void Reset();
    // The fighter's model has been loaded: rank, name, and the model on its spot.
    void SetPlayerInfo(GameObject* model);
    void RefreshHPUI();
    void RefreshSpeedUI();
    void ShowTextDamage(const std::string& text, CARD_TYPE eCardType, bool bCritical);
    void SetEffect(GameObject* effect);
    void AddBuff(const BuffInfo& info);
    void ProcessTurnBuff();
    void RemoveBuff(int32_t nIndex);
    void ShowEmoticon(int32_t nIndex);

    PLAYER_TYPE GetPlayerType() const { return m_ePlayerType; }
    const std::vector<ObjectRef<IconBuff>>& GetIconBuffs() const { return m_listIconBuff; }
    const DamageInfo& GetDamageInfo(int nIndex) const { return m_arrDamage[static_cast<size_t>(nIndex)]; }
    GameObject* GetEmoticon() const { return m_goEmoticon; }
    GameObject* GetEffectParent() const { return m_goEffectParent.get(); }

private:
    Player* GetPlayer() const;
    Routine HideEmoticon(int32_t nSerial);

    PLAYER_TYPE m_ePlayerType = PLAYER_TYPE::NONE;
    GameObject* m_goCharacter = nullptr;
    GameObject* m_goBuffContent = nullptr;
    Image* m_imgRank = nullptr;
    Text* m_textRank = nullptr;
    Text* m_textName = nullptr;
    Image* m_imgHP = nullptr;
    Image* m_imgShield = nullptr;
    Text* m_textHP = nullptr;
    Image* m_imgSpeed = nullptr;
    std::array<Text*, 6> m_arrStatText{};
    std::array<DamageInfo, m_nUITextDamageCount> m_arrDamage{};
    // Where each floating text rests between its rises.
    std::array<Vector2, m_nUITextDamageCount> m_arrDamagePosition{};
    GameObject* m_goEmoticon = nullptr;
    Image* m_imgEmoticon = nullptr;
    // The model's "Effect" child; a model given back to the pool leaves it behind.
    GameObjectRef m_goEffectParent;
    std::vector<ObjectRef<IconBuff>> m_listIconBuff;
    int32_t m_nEmoticonSerial = 0;
};
