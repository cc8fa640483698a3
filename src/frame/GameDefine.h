/*
 * Holds the names, numbers and colours that the rest of the game shares, as static members that
 * need no object. Many of the texts are keys to data kept elsewhere, such as animator states,
 * template paths and sprite files, so a text and the thing it names have to change together. The
 * animation hashes are computed from the state names during static initialisation, which makes the
 * order of the members matter. The counts, times and colours are compile-time constants, while the
 * last four strings are plain variables that LoadDeploymentSettings can replace at start-up.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/Color.h"

// Game-wide constants. Nothing here changes while the game runs.
struct GameDefine {
    // Hash of the full state path "Base Layer.<name>", as animators report it.
    static int32_t FullPathHash(const std::string& stateName);

    // Animation state names and the hashes the game polls.
    static inline const std::string m_strAniDamage = "Damage";
    static inline const std::string m_strAniStun = "Stun";
    static inline const std::string m_strAniWin = "Win";
    static inline const std::string m_strAniLose = "Lose";
    // The constants say skill where the states say attack: this one stands for the full path "Base
    // Layer.Attack_1" once it is hashed.
    static inline const std::string m_strAniSkill1 = "Attack_1";
    static inline const std::string m_strAniSkill2 = "Attack_2";
    static inline const std::string m_strAniSkill3 = "Attack_3";
    static inline const std::string m_strAniBuff = "Buff";
    // The next eight names form pairs, a state and its "_Idle" partner. Only the first of each
    // pair has a stored hash below.
    static inline const std::string m_strPaginationOff = "Pagination_Off";
    static inline const std::string m_strPaginationOffIdle = "Pagination_Off_Idle";
    static inline const std::string m_strPaginationOn = "Pagination_On";
    static inline const std::string m_strPaginationOnIdle = "Pagination_On_Idle";
    static inline const std::string m_strCardShort = "Card_Short";
    static inline const std::string m_strCardShortIdle = "Card_Short_Idle";
    static inline const std::string m_strCardLong = "Card_Long";
    static inline const std::string m_strCardLongIdle = "Card_Long_Idle";
    // These state names speak of gold although the constants say SP. The Up and Down states have a
    // stored hash below; Empty and Idle are kept as names alone.
    static inline const std::string m_strSP_Up = "ImgGold";
    static inline const std::string m_strSP_Down = "ImgGold_1";
    static inline const std::string m_strSP_Empty = "ImgGold_Empty";
    static inline const std::string m_strSP_Idle = "ImgGold_Idle";
    static inline const std::string m_strCard_Idle = "Idle";
    static inline const std::string m_strCard_ShopON = "Shop_On";
    static inline const std::string m_strCard_InvenON = "Inven_On";
    static inline const std::string m_strCard_Off = "Off";
    static inline const std::string m_strCard_Use = "Use";
    static inline const std::string m_strAni_On = "On";
    static inline const std::string m_strAni_Idle = "Idle";
    static inline const std::string m_strAni_Off = "Off";
    static inline const std::string m_strRewardBox_OpenReady = "OpenReady";
    static inline const std::string m_strRewardBox_Open = "Open";
    static inline const std::string m_strRewardBox_Opened = "Opened";
    // Same text as m_strAniDamage, but a separate constant, so either can be renamed without the
    // other.
    static inline const std::string m_strTextDamage_Damage = "Damage";
    static inline const std::string m_strTextDamage_CriDamage = "CriDamage";

    // Each hash reads a string that is itself built during static initialisation. The names must
    // therefore stay above the hashes: members defined earlier in the class are initialised first,
    // and a hash placed before its name would read a string not yet constructed.
    static inline const int32_t m_nAniHashDamage = FullPathHash(m_strAniDamage);
    static inline const int32_t m_nAniHashSkill01 = FullPathHash(m_strAniSkill1);
    static inline const int32_t m_nAniHashSkill02 = FullPathHash(m_strAniSkill2);
    static inline const int32_t m_nAniHashSkill03 = FullPathHash(m_strAniSkill3);
    static inline const int32_t m_nAniHashBuff = FullPathHash(m_strAniBuff);
    static inline const int32_t m_nAniHashPaginationOff = FullPathHash(m_strPaginationOff);
    static inline const int32_t m_nAniHashPaginationOn = FullPathHash(m_strPaginationOn);
    static inline const int32_t m_nAniHashCardShort = FullPathHash(m_strCardShort);
    static inline const int32_t m_nAniHashCardLong = FullPathHash(m_strCardLong);
    static inline const int32_t m_nAniHashSPUp = FullPathHash(m_strSP_Up);
    static inline const int32_t m_nAniHashSPDown = FullPathHash(m_strSP_Down);
    static inline const int32_t m_nAniHashCard_ShopON = FullPathHash(m_strCard_ShopON);
    static inline const int32_t m_nAniHashCard_InvenON = FullPathHash(m_strCard_InvenON);
    // The hashed path holds the layer and the state but not the animator. The three hashes from
    // here on therefore fit every animator with an "On", "Idle" or "Off" state on its base layer,
    // including the states named by m_strCard_Idle and m_strCard_Off.
    static inline const int32_t m_nAniHash_On = FullPathHash(m_strAni_On);
    static inline const int32_t m_nAniHash_Idle = FullPathHash(m_strAni_Idle);
    static inline const int32_t m_nAniHash_Off = FullPathHash(m_strAni_Off);
    static inline const int32_t m_nRewardBox_OpenReady = FullPathHash(m_strRewardBox_OpenReady);
    static inline const int32_t m_nRewardBox_Open = FullPathHash(m_strRewardBox_Open);

    // Resource folders and template names; "{0}" is filled by the caller.
    static inline const std::string m_strPrefabChar = "UI/Prefab/Chr";
    // Filled with a character's template name: "A" gives "A_Lobby" here and "A_Back" from the next
    // constant.
    static inline const std::string m_strPrefabCharLobby = "{0}_Lobby";
    static inline const std::string m_strPrefabCharBack = "{0}_Back";
    static inline const std::string m_strPrefabSound = "Sound";
    static inline const std::string m_strPrefabSoundEffect = "Sound/Effect";
    static inline const std::string m_strPrefabAttack1 = "Attack1";
    static inline const std::string m_strPrefabAttack2 = "Attack2";
    static inline const std::string m_strPrefabAttack3 = "Attack3";
    // The folders carry no closing slash, because ObjectManager names a template
    // "{folder}/{name}". A popup controller class P with the default name is thus looked for at
    // "UI/Prefab/Popup/P".
    static inline const std::string m_strPathUIEffect = "UI/Prefab/Effect/Ingame";
    static inline const std::string m_strPathUITitle = "UI/Prefab/Title";
    static inline const std::string m_strPathUILobby = "UI/Prefab/Lobby";
    static inline const std::string m_strPathUIBattle = "UI/Prefab/Battle";
    static inline const std::string m_strPathUICommon = "UI/Prefab/Common";
    static inline const std::string m_strPathUIPopup = "UI/Prefab/Popup";
    static inline const std::string m_strPrefabIconBuff = "IconBuff";
    static inline const std::string m_strEmoticon = "Emoticon";

    // Sprite names.
    static inline const std::string m_strStatIconAttack = "Ic_Str";
    // Sprite names are matched as exact text against file names without ".svg". A name with no
    // such file in the requested atlas makes AtlasManager::GetSprite log an error and return
    // nullptr.
    static inline const std::string m_strStatIconSpeed = "Ic_Spe";
    static inline const std::string m_strStatIconDefense = "Ic_Def";
    static inline const std::string m_strStatIconHP = "Ic_HP";
    static inline const std::string m_strStatIconCriRate = "Ic_CP";
    // "Ic_Cri" is the critical damage icon; the critical rate uses "Ic_CP" above. The two are
    // easily swapped.
    static inline const std::string m_strStatIconCriDmg = "Ic_Cri";
    static inline const std::string m_strIconGold = "Cost_Coin";
    static inline const std::string m_strIconCrystal = "Cost_Crystal";
    static inline const std::string m_strIconGoldMini = "MiniCd_Coin";
    // Here "Cri" stands for the crystal, not for a critical hit as in "Ic_Cri".
    static inline const std::string m_strIconCrystalMini = "MiniCd_Cri";
    // The sprite files use other rarity words than the code: common is "Normal" and epic is
    // "Unique". The card edges below follow the same wording.
    static inline const std::string m_strIconPuzzleCommon = "Card_Normal";
    static inline const std::string m_strIconPuzzleRare = "Card_Rare";
    static inline const std::string m_strIconPuzzleEpic = "Card_Unique";
    static inline const std::string m_strIconPuzzleLegend = "Card_Legend";
    static inline const std::string m_strIconPuzzleLegendMini = "MiniCd_LegendCard";
    // AtlasManager::GetSpriteCardType looks these three up in the Ingame atlas, so their files
    // have to be in that folder.
    static inline const std::string m_strCardTypeStat = "Cd_Stats";
    static inline const std::string m_strCardTypeBuff = "Cd_Buff";
    static inline const std::string m_strCardTypeAction = "Cd_Act";
    // The small versions are looked up in the Card atlas instead, as are the rarity edges below.
    static inline const std::string m_strCardTypeStatMini = "MiniCd_Stat";
    static inline const std::string m_strCardTypeBuffMini = "MiniCd_Buff";
    static inline const std::string m_strCardTypeActionMini = "MiniCd_Act";
    static inline const std::string m_strCardRarityCommon = "Edge_Normal";
    static inline const std::string m_strCardRarityRare = "Edge_Rare";
    static inline const std::string m_strCardRarityEpic = "Edge_Unique";
    static inline const std::string m_strCardRarityLegend = "Edge_Legend";

    // Counts and identifiers.
    static constexpr int32_t m_nCardDeckCount = 5;
    static constexpr int32_t m_nCardSlotSettingCount = 8;
    static constexpr int32_t m_nBattleCardCount = 5;
    static constexpr int32_t m_nUITextDamageCount = 6;
    static constexpr int32_t m_nUIEmoticonCount = 5;
    static constexpr int32_t m_nCardMaxLevel = 13;
    static constexpr int32_t m_nID_NONE = -1;
    static constexpr int32_t m_nNormalAttackCardID = 10000;
    static inline const std::string m_strNoNickname = "No Name";

    // Battle.
    static constexpr float m_fSpeedGaugeMax = 1.0f;
    static constexpr int32_t m_nBattleReJoinTime = 300;
    static constexpr int32_t m_nBattleRoomKeepTime = 120;
    static constexpr int32_t m_nResetShopSP = 1;
    static constexpr int32_t m_nBuyShopSP = 1;
    static constexpr int32_t m_nStartSP = 2;
    static constexpr int32_t m_nStartSPUP = 2;
    static constexpr int32_t m_nSPUPMax = 4;
    static constexpr int32_t m_nSPUPTime = 60;
    static constexpr int32_t m_nDamageUPTimeStart = 180;
    static constexpr int32_t m_nDamageUPTime = 30;
    static constexpr float m_fDamageUPValue = 20.0f;
    static constexpr float m_fBattleSendTime = 2.0f;
    static constexpr float m_fEnemyLeaveTime = 5.0f;
    // The ready sign of the start: "On", then "Idle" after 0.25 s, "Off" 1 s later, the fight 0.23 s
    // after; the host's computer opponent waits as long.
    static constexpr float m_fBattleReadyOnTime = 0.25f;
    static constexpr float m_fBattleReadyIdleTime = 1.0f;
    // The three times add up: 0.25 + 1.0 + 0.23 gives 1.48 s from the sign's appearance to the
    // fight. Changing one of them moves the start for the computer opponent as well.
    static constexpr float m_fBattleReadyOffTime = 0.23f;

    // Economy and timers, in seconds.
    static constexpr int32_t m_nGoldenKeyMax = 5;
    // Time for one golden key. From 0 keys to the maximum of 5 takes 5 * 3600 = 18000 s, or five
    // hours. NotifyManager::SetNoti uses both constants to time its reminder, so a change here
    // shifts that too.
    static constexpr int32_t m_nGoldenKeyAddTime = 3600;
    // Six hours: 6 * 3600.
    static constexpr int32_t m_nShopResetADAddTime = 21600;
    static constexpr int32_t m_nDayTime = 86400;
    static constexpr int32_t m_nBattleRewardADCount = 10;

    // Stat collection bonus per collected point.
    static constexpr float m_fStatCollectionAttack = 0.1f;
    // Far smaller than its neighbours: 50 points give 50 * 0.0004 = 0.02 speed, against 5 attack,
    // 4 defence and 100 HP. The product has to stay in floating point, since an integer would cut
    // 0.02 down to 0.
    static constexpr float m_fStatCollectionSpeed = 0.0004f;
    static constexpr float m_fStatCollectionDefense = 0.08f;
    static constexpr float m_fStatCollectionHP = 2.0f;

    // Piece bar colours: not owned, short of the next level, enough for it.
    static constexpr Color m_colorCardQuantityGrey{0.623f, 0.607f, 0.592f, 0.713f};
    static constexpr Color m_colorCardQuantityBlue{0.0f, 0.89f, 1.0f, 1.0f};
    static constexpr Color m_colorCardQuantityPurple{0.721f, 0.007f, 0.862f, 1.0f};

    // Lowest rating of each rating class, from class 1 up.
    static constexpr std::array<int32_t, 20> m_arrRatingClass = {0,    100,  300,  600,  1000, 1400, 1800,
                                                                 2200, 2600, 3000, 3500, 4000, 4500, 5000,
                                                                 5500, 6000, 6500, 7000, 7500, 8000};

    // Deployment settings, read at start-up by LoadDeploymentSettings from the settings file or
    // the environment ("admob_reward_id", "admob_reward_id_ios", "terms_url", "store_url"); these
    // are the values used when none is set.
    static void LoadDeploymentSettings();
    // Not const, unlike the other strings, because loading the settings assigns to it and to the
    // three below. Being inline, each is one variable for the whole program, so a loaded value is
    // seen everywhere. Code that copies one before LoadDeploymentSettings has run keeps the
    // default.
    static inline std::string m_strAdmobRewardID = "sparkduel-rewarded-android";
    static inline std::string m_strAdmobRewardID_IOS = "sparkduel-rewarded-ios";
    static inline std::string m_strTerms = "https://sparkduel.example/terms";
    // The game's page in the application store, opened by the version-update popup.
    static inline std::string m_strStore = "https://sparkduel.example/download";
};
