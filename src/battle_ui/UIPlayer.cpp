/*
 * Drives one fighter's panel, reading the fighter from BattleManager at each refresh and keeping
 * only the widgets. Init binds the widgets by path and must come first, since everything else
 * depends on the side it stores; Reset then clears the panel for each battle. Buff icons follow
 * the order of the fighter's buff list, and both turn updates and removals work by that index.
 * Damage texts are a fixed set of reused slots, where an inactive text is a free one. A serial
 * number ties each emoticon's delayed hiding to the emoticon that started it.
 */
#include "battle_ui/UIPlayer.h"

#include "battle/BattleManager.h"
#include "battle/BuffInfo.h"
#include "battle/Player.h"
#include "battle_ui/IconBuff.h"
#include "battle_ui/UIBattle.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Floating texts are coloured by card type: BUFF, STAT and ACTION have their own colour and every
// other type takes kNoneTextColor.
constexpr Color kBuffTextColor{0.0f, 0.686f, 1.0f, 1.0f};
constexpr Color kStatTextColor{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color kActionTextColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kNoneTextColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kDamageRise = 40.0f;
constexpr float kDamageTime = 0.6f;
constexpr float kEmoticonTime = 1.0f;
// The five stats a panel shows, with the look of their number.
struct StatText {
    STAT_TYPE m_eType;
    const char* m_strPath;
    const char* m_strFormat;
};
constexpr StatText kStatTexts[] = {
    {STAT_TYPE::ATTACK, "Str", "{0:N0}"},      {STAT_TYPE::SPEED, "Spe", "{0:N2}"},
    {STAT_TYPE::DEFENSE, "Def", "{0:N0}"},     {STAT_TYPE::CRI_RATE, "Cri_Rate", "{0:N0}"},
    {STAT_TYPE::CRI_DMG, "Cri_Dmg", "{0:N0}"},
};

// The stat's own number is its slot, so a stat added to kStatTexts must number below the size of
// m_arrStatText.
size_t StatSlot(STAT_TYPE eType) {
    return static_cast<size_t>(ToInt(eType));
}

}  // namespace

void UIPlayer::Init(PLAYER_TYPE eType, GameObject* screen) {
    // A type other than NONE marks the panel as bound. A second pass could record the resting
    // place of a damage text in the middle of its rise.
    if (m_ePlayerType != PLAYER_TYPE::NONE) {
        return;
    }
    m_ePlayerType = eType;
    const std::string who = eType == PLAYER_TYPE::PLAYER ? "Player" : "Enemy";
    // Both sides share one layout, so only this prefix differs: "Battle/BattleUI/Player/" or
    // "Battle/BattleUI/Enemy/".
    const std::string ui = "Battle/BattleUI/" + who + "/";
    m_goCharacter = FindChecked(screen, "Battle/Character/" + who);
    m_goBuffContent = FindChecked(screen, ui + "Buff/Scroll View/Viewport/Content");
    m_imgRank = FindChecked<Image>(screen, ui + "RankIcon/Class");
    m_textRank = FindChecked<Text>(screen, ui + "RankIcon/Lv");
    m_textName = FindChecked<Text>(screen, ui + "UserID/TextName");
    m_imgHP = FindChecked<Image>(screen, ui + "HPGauge/ImgHP");
    m_imgShield = FindChecked<Image>(screen, ui + "HPGauge/ImgShield");
    m_textHP = FindChecked<Text>(screen, ui + "HPGauge/TextHP");
    m_imgSpeed = FindChecked<Image>(screen, ui + "SpeedGauge/ImgSpeed");
    for (const StatText& stat : kStatTexts) {
        m_arrStatText[StatSlot(stat.m_eType)] =
            FindChecked<Text>(screen, ui + "Stat/" + stat.m_strPath + "/Text");
    }
    for (int i = 0; i < m_nUITextDamageCount; ++i) {
        const std::string path = UtilityClass::StrFormat("{0}Damage/TextDamage{1}", ui, i);
        DamageInfo& info = m_arrDamage[static_cast<size_t>(i)];
        info.m_text = FindChecked<Text>(screen, path);
        info.m_ani = FindChecked<Animator>(screen, path);
        if (info.m_text != nullptr) {
            // Hidden means free to ShowTextDamage, so all slots start out inactive.
            info.m_text->gameObject()->SetActive(false);
            // Recorded before any rise has moved the text; each later rise starts from here and
            // returns here.
            m_arrDamagePosition[static_cast<size_t>(i)] =
                info.m_text->gameObject()->rectTransform().anchoredPosition;
        }
    }
    if (GameObject* damage = FindChecked(screen, ui + "Damage")) {
        // The texts are switched on and off one by one, which shows nothing unless their parent is
        // active.
        damage->SetActive(true);
    }
    m_goEmoticon = FindChecked(screen, ui + "Emoticon");
    m_imgEmoticon = FindChecked<Image>(screen, ui + "Emoticon/Image/1");
}

// Any type but PLAYER gives the enemy, including NONE, so Init has to run before this is used.
Player* UIPlayer::GetPlayer() const {
    BattleManager& battle = BattleManager::Instance();
    return m_ePlayerType == PLAYER_TYPE::PLAYER ? &battle.GetPlayer() : &battle.GetEnemy();
}

void UIPlayer::Reset() {
    for (const ObjectRef<IconBuff>& icon : m_listIconBuff) {
        // The reference is empty when the icon is already gone; there is then nothing to unload.
        if (IconBuff* shown = icon.get()) {
            ObjectManager::Instance().UnLoadUI(shown->gameObject());
        }
    }
    m_listIconBuff.clear();
    // No text of the last battle floats into this one.
    for (int i = 0; i < m_nUITextDamageCount; ++i) {
        if (Text* text = m_arrDamage[static_cast<size_t>(i)].m_text) {
            // The rise is stopped before the text is put back, or it would go on moving the text
            // away from its resting place.
            TweenManager::Instance().KillTweens(text->gameObject());
            text->gameObject()->rectTransform().anchoredPosition =
                m_arrDamagePosition[static_cast<size_t>(i)];
            text->gameObject()->SetActive(false);
        }
    }
    // A HideEmoticon still waiting from the last battle now finds a different serial and leaves
    // the bubble alone.
    ++m_nEmoticonSerial;
    if (m_goEmoticon != nullptr) {
        m_goEmoticon->SetActive(false);
    }
}

void UIPlayer::SetPlayerInfo(GameObject* model) {
    const Player* fighter = GetPlayer();
    const int32_t nClass = UtilityClass::GetClass(fighter->GetRating());
    if (m_imgRank != nullptr) {
        // Four classes share an icon: classes 0 to 3 give RankIcon_1, and class 7 gives 7 / 4 + 1
        // = RankIcon_2.
        m_imgRank->sprite = AtlasManager::Instance().GetSprite(
            ATLAS_TYPE::Lobby, UtilityClass::StrFormat("RankIcon_{0}", nClass / 4 + 1));
    }
    if (m_textRank != nullptr) {
        m_textRank->text = std::to_string(nClass);
    }
    if (m_textName != nullptr) {
        m_textName->text = fighter->GetNickName();
    }
    if (model == nullptr || m_goCharacter == nullptr) {
        // Without a model the effect parent is emptied, so SetEffect returns later effects to the
        // pool instead of hanging them on the previous model.
        m_goEffectParent = GameObjectRef();
        return;
    }
    model->SetParent(m_goCharacter);
    // Position and scale are local, so they are set after the new parent is in place.
    model->rectTransform().SetLocalPosition(Vector3{0, 0, 0});
    model->rectTransform().localScale = Vector3{1, 1, 1};
    GameObject* parent = model->Find("Effect");
    m_goEffectParent = GameObjectRef(parent);
    // Effects of the model's last battle go back to the pool.
    for (int i = parent != nullptr ? parent->childCount() - 1 : -1; i >= 0; --i) {
        // The loop counts down so that a child leaving the parent does not shift the indexes still
        // to come. A model without an "Effect" child starts at -1 and skips the loop.
        ObjectManager::Instance().UnLoadEffect(parent->GetChild(i));
    }
}

// HP and shield share one scale, the maximum HP plus the shield. With 80 of 100 HP and a shield of
// 25 the whole is 125: the HP bar fills to 0.64 and the shield bar to 105 / 125 = 0.84, so the
// stretch between them is the shield.
void UIPlayer::RefreshHPUI() {
    const Player* fighter = GetPlayer();
    const float hp = fighter->GetHPCur();
    const float max = fighter->GetStat(STAT_TYPE::HP);
    const float shield = fighter->GetShield();
    const float whole = max + shield;
    if (m_imgHP != nullptr) {
        // With neither maximum HP nor shield the bar is empty and the division is skipped.
        m_imgHP->SetFillAmount(whole > 0.0f ? hp / whole : 0.0f);
    }
    if (m_imgShield != nullptr) {
        m_imgShield->SetFillAmount(whole > 0.0f ? (hp + shield) / whole : 0.0f);
    }
    RefreshSpeedUI();
    if (m_textHP != nullptr) {
        // The casts drop the fraction, so 99.7 HP reads 99. The shield is not part of this text.
        m_textHP->text =
            UtilityClass::StrFormat("{0} / {1}", static_cast<int32_t>(hp), static_cast<int32_t>(max));
    }
    for (const StatText& stat : kStatTexts) {
        if (Text* text = m_arrStatText[StatSlot(stat.m_eType)]) {
            // These numbers come from GetBattleStat, while the maximum HP above comes from
            // GetStat.
            text->text = UtilityClass::StrFormat(stat.m_strFormat, fighter->GetBattleStat(stat.m_eType));
        }
    }
}

void UIPlayer::RefreshSpeedUI() {
    if (m_imgSpeed != nullptr) {
        m_imgSpeed->SetFillAmount(GetPlayer()->GetSpeedGauge() / GameDefine::m_fSpeedGaugeMax);
    }
}

// Takes the first text that is not in use, lets it rise and frees it again at the end. When all
// six are rising, the new text is dropped rather than cutting one short.
void UIPlayer::ShowTextDamage(const std::string& text, CARD_TYPE eCardType, bool bCritical) {
    for (int i = 0; i < m_nUITextDamageCount; ++i) {
        const DamageInfo& info = m_arrDamage[static_cast<size_t>(i)];
        if (info.m_text == nullptr || info.m_text->gameObject()->activeSelf()) {
            continue;
        }
        GameObject* shown = info.m_text->gameObject();
        // Activating the text also claims the slot, so a second hit during the rise takes the next
        // one.
        shown->SetActive(true);
        info.m_text->text = text;
        switch (eCardType) {
            case CARD_TYPE::STAT:
                info.m_text->color = kStatTextColor;
                break;
            case CARD_TYPE::BUFF:
                info.m_text->color = kBuffTextColor;
                break;
            case CARD_TYPE::ACTION:
                info.m_text->color = kActionTextColor;
                break;
            default:
                info.m_text->color = kNoneTextColor;
                break;
        }
        const Vector2 start = m_arrDamagePosition[static_cast<size_t>(i)];
        // The goal is counted from the stored resting place: a text resting at y 100 rises to 140
        // in 0.6 seconds.
        Tween::LocalMoveTo(shown, Vector2{start.x, start.y + kDamageRise}, kDamageTime)
            .SetEase(Ease::OutCubic)
            .OnComplete([ref = GameObjectRef(shown), start] {
                // The text is looked up through a reference because it may be gone when the rise
                // ends. Hiding it comes last, since that frees the slot.
                if (GameObject* text = ref.get()) {
                    text->rectTransform().anchoredPosition = start;
                    text->SetActive(false);
                }
            });
        if (info.m_ani != nullptr) {
            info.m_ani->Play(bCritical ? GameDefine::m_strTextDamage_CriDamage
                                       : GameDefine::m_strTextDamage_Damage);
        }
        return;
    }
}

// Takes charge of the effect: it ends up either on the model or back in the pool.
void UIPlayer::SetEffect(GameObject* effect) {
    GameObject* parent = m_goEffectParent.get();
    if (effect == nullptr) {
        return;
    }
    if (parent == nullptr) {
        // A fighter without a model has nowhere to carry it.
        ObjectManager::Instance().UnLoadEffect(effect);
        return;
    }
    effect->SetParent(parent);
    effect->rectTransform().SetLocalPosition(Vector3{0, 0, 0});
    effect->rectTransform().localScale = Vector3{1, 1, 1};
}

void UIPlayer::AddBuff(const BuffInfo& info) {
    auto* icon = ObjectManager::Instance().LoadUI<IconBuff>(GameDefine::m_strPathUIBattle,
                                                            GameDefine::m_strPrefabIconBuff);
    if (icon == nullptr) {
        return;
    }
    icon->Reset(info);
    GameObject* shown = icon->gameObject();
    shown->SetParent(m_goBuffContent);
    shown->rectTransform().SetLocalPosition(Vector3{0, 0, 0});
    // The enemy's icons get an x scale of -1, which mirrors them left to right.
    shown->rectTransform().localScale =
        m_ePlayerType == PLAYER_TYPE::ENEMY ? Vector3{-1, 1, 1} : Vector3{1, 1, 1};
    // Appended at the end, as the place in this list is the index that RemoveBuff and
    // ProcessTurnBuff use.
    m_listIconBuff.emplace_back(icon);
}

void UIPlayer::ProcessTurnBuff() {
    // The icons stand in the order of the fighter's buff list.
    const std::vector<BuffInfo>& list = GetPlayer()->GetBuff().GetList();
    // Stops at the end of the shorter list, so neither is read past its end when their lengths
    // differ.
    for (size_t i = 0; i < m_listIconBuff.size() && i < list.size(); ++i) {
        if (IconBuff* shown = m_listIconBuff[i].get()) {
            shown->Reset(list[i]);
        }
    }
    // Redraws the bars and the stat numbers together with the icons.
    RefreshHPUI();
}

// Expects the buff's index in the fighter's list; an index outside the icon list is ignored.
void UIPlayer::RemoveBuff(int32_t nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(m_listIconBuff.size())) {
        return;
    }
    if (IconBuff* shown = m_listIconBuff[static_cast<size_t>(nIndex)].get()) {
        ObjectManager::Instance().UnLoadUI(shown->gameObject());
    }
    // The entry goes even if its icon was already gone. Later icons move down one: after removing
    // index 1, the former index 2 answers to 1.
    m_listIconBuff.erase(m_listIconBuff.begin() + nIndex);
}

void UIPlayer::ShowEmoticon(int32_t nIndex) {
    // Nothing is shown while a rejoin replays the battle.
    if (BattleManager::Instance().GetReJoin() || m_goEmoticon == nullptr) {
        return;
    }
    m_goEmoticon->SetActive(true);
    if (m_imgEmoticon != nullptr) {
        m_imgEmoticon->sprite = AtlasManager::Instance().GetSprite(
            ATLAS_TYPE::Emoticon, UtilityClass::StrFormat("{0}_{1}", GameDefine::m_strEmoticon, nIndex));
    }
    // This class is no component, so UIManager runs the coroutine. A second emoticon within the
    // second raises the serial from, say, 1 to 2; the first wait then ends with 1 and hides
    // nothing, and the second gets its full time.
    UIManager::Instance().StartCoroutine(HideEmoticon(++m_nEmoticonSerial));
}

Routine UIPlayer::HideEmoticon(int32_t nSerial) {
    co_await WaitForSeconds{kEmoticonTime};
    // A newer emoticon or the next battle owns the bubble now.
    if (nSerial != m_nEmoticonSerial) {
        co_return;
    }
    if (m_goEmoticon != nullptr) {
        m_goEmoticon->SetActive(false);
    }
    // The player's own emoticon also reports its end to the battle screen; the enemy's does not.
    if (m_ePlayerType == PLAYER_TYPE::PLAYER) {
        if (UIBattle* screen = UIManager::Instance().GetBattle()) {
            screen->OnClickEmotionOff();
        }
    }
}
