/*
 * Defines the game's enumerations over int32_t and, right after each one, an EnumInfo
 * specialization whose constexpr array pairs each value with its identifier as text. Code written
 * against EnumInfo<E> can therefore walk the values and names of an enumeration without knowing
 * anything else about it. The two halves are kept in step by hand: a new enumerator needs its own
 * row, and nothing here makes the compiler check that. The markers differ between types: NONE is
 * -1 in some, 0 in others and absent in a few, and not every type has a MAX. SKILL_BIT is the one
 * set of flags, served by the operators at the end.
 */
#pragma once

#include <cstdint>

#include "frame/EnumInfo.h"

// The game's enumerations. Their numbers are stored and sent, and their identifiers are written
// into resource paths, messages and logs, so both are part of the data formats.

enum class GAME_SCENE : int32_t {
    // Zero, so a value-initialised scene reads as no scene. GameManager starts from this value and
    // moves to TITLE at the end of start-up.
    NONE = 0,
    TITLE = 1,
    LOBBY = 2,
    BATTLE = 3,
};
// An explicit specialization has to be declared before the first use that would instantiate
// EnumInfo for this type, which is why each table directly follows its enumeration instead of
// sitting in a source file.
template <>
struct EnumInfo<GAME_SCENE> {
    // A static constexpr member is implicitly inline, so the header can be included from many
    // source files without duplicate definitions. The array length follows from the rows, so
    // adding a row needs no count to be changed.
    static constexpr EnumMember<GAME_SCENE> members[] = {
        {GAME_SCENE::NONE, "NONE"},
        {GAME_SCENE::TITLE, "TITLE"},
        {GAME_SCENE::LOBBY, "LOBBY"},
        {GAME_SCENE::BATTLE, "BATTLE"},
    };
};

// Zero is a real side here: a value-initialised PLAYER_TYPE reads as PLAYER, so "not set" has to
// be written as NONE explicitly. PLAYER and ENEMY can index a two-element array sized by MAX, but
// NONE, at -1, must be ruled out first.
enum class PLAYER_TYPE : int32_t {
    NONE = -1,
    PLAYER = 0,
    ENEMY = 1,
    MAX = 2,
};
template <>
struct EnumInfo<PLAYER_TYPE> {
    static constexpr EnumMember<PLAYER_TYPE> members[] = {
        {PLAYER_TYPE::NONE, "NONE"},
        {PLAYER_TYPE::PLAYER, "PLAYER"},
        {PLAYER_TYPE::ENEMY, "ENEMY"},
        {PLAYER_TYPE::MAX, "MAX"},
    };
};

// Unlike PLAYER_TYPE, NONE is 0 here and there is no MAX, so a value-initialised variable means no
// battle type, and code that needs the number of values has to take it from the members array.
enum class BATTLE_TYPE : int32_t {
    NONE = 0,
    RATING = 1,
    FRIEND = 2,
};
template <>
struct EnumInfo<BATTLE_TYPE> {
    static constexpr EnumMember<BATTLE_TYPE> members[] = {
        {BATTLE_TYPE::NONE, "NONE"},
        {BATTLE_TYPE::RATING, "RATING"},
        {BATTLE_TYPE::FRIEND, "FRIEND"},
    };
};

// The real states run from 0 to 3 without gaps and MAX is their count. A state added at the end
// takes the value 4 and moves MAX to 5; one inserted in the middle would renumber the later states
// and change the meaning of stored numbers.
enum class BATTLE_STATE : int32_t {
    NONE = -1,
    BATTLE_LOAD = 0,
    BATTLE_DOING = 1,
    BATTLE_ACTION = 2,
    BATTLE_END = 3,
    MAX = 4,
};
template <>
struct EnumInfo<BATTLE_STATE> {
    static constexpr EnumMember<BATTLE_STATE> members[] = {
        {BATTLE_STATE::NONE, "NONE"},
        {BATTLE_STATE::BATTLE_LOAD, "BATTLE_LOAD"},
        {BATTLE_STATE::BATTLE_DOING, "BATTLE_DOING"},
        {BATTLE_STATE::BATTLE_ACTION, "BATTLE_ACTION"},
        {BATTLE_STATE::BATTLE_END, "BATTLE_END"},
        {BATTLE_STATE::MAX, "MAX"},
    };
};

// WIN is 0, so a value-initialised result already reads as a win. Use NONE for a battle that has
// no result yet. The same identifiers have other numbers in ACTION_STATE, where WIN is 3 and LOSE
// is 4, so the two types can't be cast into each other.
enum class BATTLE_RESULT : int32_t {
    NONE = -1,
    WIN = 0,
    LOSE = 1,
    DRAW = 2,
    MAX = 3,
};
template <>
struct EnumInfo<BATTLE_RESULT> {
    static constexpr EnumMember<BATTLE_RESULT> members[] = {
        {BATTLE_RESULT::NONE, "NONE"}, {BATTLE_RESULT::WIN, "WIN"}, {BATTLE_RESULT::LOSE, "LOSE"},
        {BATTLE_RESULT::DRAW, "DRAW"}, {BATTLE_RESULT::MAX, "MAX"},
    };
};

// The values index six stats from 0 to 5. Their order matches the STAT_ entries of SKILL_TYPE,
// which start at 100001: SPEED is 1 and STAT_SPEED is 100002, CRI_DMG is 5 and
// STAT_CRITICAL_DAMAGE is 100006. Reordering one list alone would break that match. The
// identifiers differ in places, DEFENSE here against STAT_DEFENCE there, so matching by text does
// not work.
enum class STAT_TYPE : int32_t {
    NONE = -1,
    ATTACK = 0,
    SPEED = 1,
    DEFENSE = 2,
    HP = 3,
    CRI_RATE = 4,
    CRI_DMG = 5,
    MAX = 6,
};
template <>
struct EnumInfo<STAT_TYPE> {
    static constexpr EnumMember<STAT_TYPE> members[] = {
        {STAT_TYPE::NONE, "NONE"},       {STAT_TYPE::ATTACK, "ATTACK"}, {STAT_TYPE::SPEED, "SPEED"},
        {STAT_TYPE::DEFENSE, "DEFENSE"}, {STAT_TYPE::HP, "HP"},         {STAT_TYPE::CRI_RATE, "CRI_RATE"},
        {STAT_TYPE::CRI_DMG, "CRI_DMG"}, {STAT_TYPE::MAX, "MAX"},
    };
};

// STAT, BUFF and ACTION also appear in PACKET_INDEX_TYPE, but one higher, because NORMAL_ATTACK
// takes 0 there: BUFF is 1 here and 2 there. Convert by case or with the offset, not with a plain
// cast.
enum class CARD_TYPE : int32_t {
    NONE = -1,
    STAT = 0,
    BUFF = 1,
    ACTION = 2,
    MAX = 3,
};
template <>
struct EnumInfo<CARD_TYPE> {
    static constexpr EnumMember<CARD_TYPE> members[] = {
        {CARD_TYPE::NONE, "NONE"},     {CARD_TYPE::STAT, "STAT"}, {CARD_TYPE::BUFF, "BUFF"},
        {CARD_TYPE::ACTION, "ACTION"}, {CARD_TYPE::MAX, "MAX"},
    };
};

// The numbers rise from COMMON to LEGEND, so comparing two values orders them by rarity, with NONE
// below them all. A new rarity has to go where it keeps that order, and one placed before LEGEND
// shifts numbers already in use.
enum class RARITY_TYPE : int32_t {
    NONE = -1,
    COMMON = 0,
    RARE = 1,
    EPIC = 2,
    LEGEND = 3,
    MAX = 4,
};
template <>
struct EnumInfo<RARITY_TYPE> {
    static constexpr EnumMember<RARITY_TYPE> members[] = {
        {RARITY_TYPE::NONE, "NONE"}, {RARITY_TYPE::COMMON, "COMMON"}, {RARITY_TYPE::RARE, "RARE"},
        {RARITY_TYPE::EPIC, "EPIC"}, {RARITY_TYPE::LEGEND, "LEGEND"}, {RARITY_TYPE::MAX, "MAX"},
    };
};

// BUFF is 0, so a value-initialised variable reads as BUFF and not as NONE. The identifier BUFF is
// also used by CARD_TYPE, CARD_TIMING, PACKET_INDEX_TYPE and ACTION_STATE with other numbers; the
// scoped enumerations keep them from mixing without a cast.
enum class BUFF_TYPE : int32_t {
    NONE = -1,
    BUFF = 0,
    DEBUFF = 1,
    MAX = 2,
};
template <>
struct EnumInfo<BUFF_TYPE> {
    static constexpr EnumMember<BUFF_TYPE> members[] = {
        {BUFF_TYPE::NONE, "NONE"},
        {BUFF_TYPE::BUFF, "BUFF"},
        {BUFF_TYPE::DEBUFF, "DEBUFF"},
        {BUFF_TYPE::MAX, "MAX"},
    };
};

// MY and ENEMY have the numbers of PLAYER and ENEMY in PLAYER_TYPE, but they are a separate type,
// and their texts differ for 0: "MY" here, "PLAYER" there.
enum class TARGET_TYPE : int32_t {
    NONE = -1,
    MY = 0,
    ENEMY = 1,
    MAX = 2,
};
template <>
struct EnumInfo<TARGET_TYPE> {
    static constexpr EnumMember<TARGET_TYPE> members[] = {
        {TARGET_TYPE::NONE, "NONE"},
        {TARGET_TYPE::MY, "MY"},
        {TARGET_TYPE::ENEMY, "ENEMY"},
        {TARGET_TYPE::MAX, "MAX"},
    };
};

// Has neither NONE nor MAX, so no value stands for "unset": a value-initialised timing is USE, and
// a loop over the timings has to go through the members array.
enum class CARD_TIMING : int32_t {
    USE = 0,
    APPLY = 1,
    BUFF = 2,
};
template <>
struct EnumInfo<CARD_TIMING> {
    static constexpr EnumMember<CARD_TIMING> members[] = {
        {CARD_TIMING::USE, "USE"},
        {CARD_TIMING::APPLY, "APPLY"},
        {CARD_TIMING::BUFF, "BUFF"},
    };
};

// Numbered from 0 to 4 with NORMAL_ATTACK first, which puts STAT, BUFF and ACTION one above their
// CARD_TYPE numbers. TURN_END has no counterpart in CARD_TYPE, so a conversion back must handle it
// and NORMAL_ATTACK separately.
enum class PACKET_INDEX_TYPE : int32_t {
    NONE = -1,
    NORMAL_ATTACK = 0,
    STAT = 1,
    BUFF = 2,
    ACTION = 3,
    TURN_END = 4,
    MAX = 5,
};
template <>
struct EnumInfo<PACKET_INDEX_TYPE> {
    static constexpr EnumMember<PACKET_INDEX_TYPE> members[] = {
        {PACKET_INDEX_TYPE::NONE, "NONE"},     {PACKET_INDEX_TYPE::NORMAL_ATTACK, "NORMAL_ATTACK"},
        {PACKET_INDEX_TYPE::STAT, "STAT"},     {PACKET_INDEX_TYPE::BUFF, "BUFF"},
        {PACKET_INDEX_TYPE::ACTION, "ACTION"}, {PACKET_INDEX_TYPE::TURN_END, "TURN_END"},
        {PACKET_INDEX_TYPE::MAX, "MAX"},
    };
};

// The numbers come in blocks by identifier prefix: STAT_ from 100001, BUFF_ from 200001, ACTION_
// from 300001 and PASSIVE_ from 400001. Integer division by 100000 gives the block, for example
// 300006 / 100000 = 3 for ACTION_STUN. The values are sparse, so they can't serve as array
// indexes, and counting from NONE to MAX would pass through many numbers that have no enumerator.
enum class SKILL_TYPE : int32_t {
    NONE = -1,
    STAT_ATTACK = 100001,
    STAT_SPEED = 100002,
    STAT_DEFENCE = 100003,
    STAT_HP = 100004,
    STAT_CRITICAL_RATE = 100005,
    STAT_CRITICAL_DAMAGE = 100006,
    BUFF_ATTACK_UP = 200001,
    BUFF_DEFENCE_UP = 200002,
    BUFF_SHIELD = 200003,
    BUFF_SPEED_UP = 200004,
    BUFF_CRITICAL_RATE_UP = 200005,
    BUFF_HEAL = 200006,
    BUFF_IMMUN = 200007,
    BUFF_REMOVE_DEBUFF = 200008,
    ACTION_ATTACK_DAMAGE = 300001,
    ACTION_ATTACK_DOWN = 300002,
    ACTION_DEFENCE_DOWN = 300003,
    ACTION_CONTINUE_DAMAGE = 300004,
    ACTION_SPEED_DOWN = 300005,
    ACTION_STUN = 300006,
    ACTION_SP = 300007,
    ACTION_BOMB = 300008,
    ACTION_REMOVE_BUFF = 300009,
    PASSIVE_STAT_ATTACK = 400001,
    PASSIVE_ABSOLUTE_DEFENCE = 400002,
    PASSIVE_SHARE_DAMAGE = 400003,
    PASSIVE_STUN = 400004,
    // One past the last PASSIVE_ value, not the number of skills. Adding a passive skill means
    // moving it up, while the other blocks can grow without touching it.
    MAX = 400005,
};
template <>
struct EnumInfo<SKILL_TYPE> {
    static constexpr EnumMember<SKILL_TYPE> members[] = {
        {SKILL_TYPE::NONE, "NONE"},
        {SKILL_TYPE::STAT_ATTACK, "STAT_ATTACK"},
        {SKILL_TYPE::STAT_SPEED, "STAT_SPEED"},
        {SKILL_TYPE::STAT_DEFENCE, "STAT_DEFENCE"},
        {SKILL_TYPE::STAT_HP, "STAT_HP"},
        {SKILL_TYPE::STAT_CRITICAL_RATE, "STAT_CRITICAL_RATE"},
        {SKILL_TYPE::STAT_CRITICAL_DAMAGE, "STAT_CRITICAL_DAMAGE"},
        {SKILL_TYPE::BUFF_ATTACK_UP, "BUFF_ATTACK_UP"},
        {SKILL_TYPE::BUFF_DEFENCE_UP, "BUFF_DEFENCE_UP"},
        {SKILL_TYPE::BUFF_SHIELD, "BUFF_SHIELD"},
        {SKILL_TYPE::BUFF_SPEED_UP, "BUFF_SPEED_UP"},
        {SKILL_TYPE::BUFF_CRITICAL_RATE_UP, "BUFF_CRITICAL_RATE_UP"},
        {SKILL_TYPE::BUFF_HEAL, "BUFF_HEAL"},
        {SKILL_TYPE::BUFF_IMMUN, "BUFF_IMMUN"},
        {SKILL_TYPE::BUFF_REMOVE_DEBUFF, "BUFF_REMOVE_DEBUFF"},
        {SKILL_TYPE::ACTION_ATTACK_DAMAGE, "ACTION_ATTACK_DAMAGE"},
        {SKILL_TYPE::ACTION_ATTACK_DOWN, "ACTION_ATTACK_DOWN"},
        {SKILL_TYPE::ACTION_DEFENCE_DOWN, "ACTION_DEFENCE_DOWN"},
        {SKILL_TYPE::ACTION_CONTINUE_DAMAGE, "ACTION_CONTINUE_DAMAGE"},
        {SKILL_TYPE::ACTION_SPEED_DOWN, "ACTION_SPEED_DOWN"},
        {SKILL_TYPE::ACTION_STUN, "ACTION_STUN"},
        {SKILL_TYPE::ACTION_SP, "ACTION_SP"},
        {SKILL_TYPE::ACTION_BOMB, "ACTION_BOMB"},
        {SKILL_TYPE::ACTION_REMOVE_BUFF, "ACTION_REMOVE_BUFF"},
        {SKILL_TYPE::PASSIVE_STAT_ATTACK, "PASSIVE_STAT_ATTACK"},
        {SKILL_TYPE::PASSIVE_ABSOLUTE_DEFENCE, "PASSIVE_ABSOLUTE_DEFENCE"},
        {SKILL_TYPE::PASSIVE_SHARE_DAMAGE, "PASSIVE_SHARE_DAMAGE"},
        {SKILL_TYPE::PASSIVE_STUN, "PASSIVE_STUN"},
        {SKILL_TYPE::MAX, "MAX"},
    };
};

// Flags, so each value other than NONE is a separate power of two and a new one would take 32, the
// next free bit. PASSIVE_ABSOLUTE_DEFENCE and PASSIVE_STUN share their identifiers with SKILL_TYPE
// but not their numbers: 8 and 16 here against 400002 and 400004 there.
enum class SKILL_BIT : int32_t {
    NONE = 0,
    CRITICAL = 1,
    MISS = 2,
    IMMUN = 4,
    PASSIVE_ABSOLUTE_DEFENCE = 8,
    PASSIVE_STUN = 16,
};
template <>
struct EnumInfo<SKILL_BIT> {
    // Rows exist for single flags only. A combination such as CRITICAL | IMMUN has the value 5,
    // which matches no row, so its text has to be built flag by flag.
    static constexpr EnumMember<SKILL_BIT> members[] = {
        {SKILL_BIT::NONE, "NONE"},
        {SKILL_BIT::CRITICAL, "CRITICAL"},
        {SKILL_BIT::MISS, "MISS"},
        {SKILL_BIT::IMMUN, "IMMUN"},
        {SKILL_BIT::PASSIVE_ABSOLUTE_DEFENCE, "PASSIVE_ABSOLUTE_DEFENCE"},
        {SKILL_BIT::PASSIVE_STUN, "PASSIVE_STUN"},
    };
};

// VALUE is 0 and therefore what a value-initialised variable holds; an absent text type has to be
// set to NONE. The four real types fill 0 to 3, matching MAX as their count.
enum class SKILL_TEXT_TYPE : int32_t {
    NONE = -1,
    VALUE = 0,
    PERSENT = 1,
    COUNT = 2,
    COEF = 3,
    MAX = 4,
};
template <>
struct EnumInfo<SKILL_TEXT_TYPE> {
    static constexpr EnumMember<SKILL_TEXT_TYPE> members[] = {
        {SKILL_TEXT_TYPE::NONE, "NONE"},       {SKILL_TEXT_TYPE::VALUE, "VALUE"},
        {SKILL_TEXT_TYPE::PERSENT, "PERSENT"}, {SKILL_TEXT_TYPE::COUNT, "COUNT"},
        {SKILL_TEXT_TYPE::COEF, "COEF"},       {SKILL_TEXT_TYPE::MAX, "MAX"},
    };
};

// SKILL1 to SKILL3 are consecutive, so skill n has the number 4 + n: SKILL3 is 4 + 3 = 7.
// Inserting a state between them, or before them, would break that arithmetic as well as the
// stored numbers.
enum class ACTION_STATE : int32_t {
    NONE = -1,
    IDLE = 0,
    DAMAGE = 1,
    STUN = 2,
    WIN = 3,
    LOSE = 4,
    SKILL1 = 5,
    SKILL2 = 6,
    SKILL3 = 7,
    BUFF = 8,
    MAX = 9,
};
template <>
struct EnumInfo<ACTION_STATE> {
    static constexpr EnumMember<ACTION_STATE> members[] = {
        {ACTION_STATE::NONE, "NONE"},     {ACTION_STATE::IDLE, "IDLE"},     {ACTION_STATE::DAMAGE, "DAMAGE"},
        {ACTION_STATE::STUN, "STUN"},     {ACTION_STATE::WIN, "WIN"},       {ACTION_STATE::LOSE, "LOSE"},
        {ACTION_STATE::SKILL1, "SKILL1"}, {ACTION_STATE::SKILL2, "SKILL2"}, {ACTION_STATE::SKILL3, "SKILL3"},
        {ACTION_STATE::BUFF, "BUFF"},     {ACTION_STATE::MAX, "MAX"},
    };
};

// IDLE is 0 here but 1 in ANI_STATE and 3 in SP_ANI_STATE, so the number of an animation state
// means something only together with its own type.
enum class CARD_ANI_STATE : int32_t {
    NONE = -1,
    IDLE = 0,
    SHOP_ON = 1,
    INVEN_ON = 2,
    OFF = 3,
    USE = 4,
    MAX = 5,
};
template <>
struct EnumInfo<CARD_ANI_STATE> {
    static constexpr EnumMember<CARD_ANI_STATE> members[] = {
        {CARD_ANI_STATE::NONE, "NONE"},       {CARD_ANI_STATE::IDLE, "IDLE"},
        {CARD_ANI_STATE::SHOP_ON, "SHOP_ON"}, {CARD_ANI_STATE::INVEN_ON, "INVEN_ON"},
        {CARD_ANI_STATE::OFF, "OFF"},         {CARD_ANI_STATE::USE, "USE"},
        {CARD_ANI_STATE::MAX, "MAX"},
    };
};

// INVEN and SHOP echo INVEN_ON and SHOP_ON of CARD_ANI_STATE in the opposite order: SHOP is 2 here
// while SHOP_ON is 1 there. Going from one to the other needs an explicit mapping.
enum class BATTLE_CARD_UI_TYPE : int32_t {
    NONE = 0,
    INVEN = 1,
    SHOP = 2,
};
template <>
struct EnumInfo<BATTLE_CARD_UI_TYPE> {
    static constexpr EnumMember<BATTLE_CARD_UI_TYPE> members[] = {
        {BATTLE_CARD_UI_TYPE::NONE, "NONE"},
        {BATTLE_CARD_UI_TYPE::INVEN, "INVEN"},
        {BATTLE_CARD_UI_TYPE::SHOP, "SHOP"},
    };
};

// UP, not IDLE, is the zero value, so a variable meant to start at rest has to be set to IDLE
// explicitly.
enum class SP_ANI_STATE : int32_t {
    NONE = -1,
    UP = 0,
    DOWN = 1,
    EMPTY = 2,
    IDLE = 3,
    MAX = 4,
};
template <>
struct EnumInfo<SP_ANI_STATE> {
    static constexpr EnumMember<SP_ANI_STATE> members[] = {
        {SP_ANI_STATE::NONE, "NONE"},   {SP_ANI_STATE::UP, "UP"},     {SP_ANI_STATE::DOWN, "DOWN"},
        {SP_ANI_STATE::EMPTY, "EMPTY"}, {SP_ANI_STATE::IDLE, "IDLE"}, {SP_ANI_STATE::MAX, "MAX"},
    };
};

// ON comes before OFF, the reverse of PAGINATION_STATE, where OFF is 0 and ON is 2. A
// value-initialised ANI_STATE is therefore ON.
enum class ANI_STATE : int32_t {
    NONE = -1,
    ON = 0,
    IDLE = 1,
    OFF = 2,
    MAX = 3,
};
template <>
struct EnumInfo<ANI_STATE> {
    static constexpr EnumMember<ANI_STATE> members[] = {
        {ANI_STATE::NONE, "NONE"}, {ANI_STATE::ON, "ON"},   {ANI_STATE::IDLE, "IDLE"},
        {ANI_STATE::OFF, "OFF"},   {ANI_STATE::MAX, "MAX"},
    };
};

// Each state is followed directly by its idle form, so the idle number is the state's number plus
// one: LONG is 2 and LONG_IDLE is 3. New states should keep to such pairs.
enum class SLOT_CARD_STATE : int32_t {
    NONE = -1,
    SHORT = 0,
    SHORT_IDLE = 1,
    LONG = 2,
    LONG_IDLE = 3,
    MAX = 4,
};
template <>
struct EnumInfo<SLOT_CARD_STATE> {
    static constexpr EnumMember<SLOT_CARD_STATE> members[] = {
        {SLOT_CARD_STATE::NONE, "NONE"},
        {SLOT_CARD_STATE::SHORT, "SHORT"},
        {SLOT_CARD_STATE::SHORT_IDLE, "SHORT_IDLE"},
        {SLOT_CARD_STATE::LONG, "LONG"},
        {SLOT_CARD_STATE::LONG_IDLE, "LONG_IDLE"},
        {SLOT_CARD_STATE::MAX, "MAX"},
    };
};

// Laid out in pairs like SLOT_CARD_STATE: OFF and OFF_IDLE are 0 and 1, ON and ON_IDLE are 2 and
// 3. Zero is OFF, so a value-initialised variable starts on the off side.
enum class PAGINATION_STATE : int32_t {
    NONE = -1,
    OFF = 0,
    OFF_IDLE = 1,
    ON = 2,
    ON_IDLE = 3,
    MAX = 4,
};
template <>
struct EnumInfo<PAGINATION_STATE> {
    static constexpr EnumMember<PAGINATION_STATE> members[] = {
        {PAGINATION_STATE::NONE, "NONE"},         {PAGINATION_STATE::OFF, "OFF"},
        {PAGINATION_STATE::OFF_IDLE, "OFF_IDLE"}, {PAGINATION_STATE::ON, "ON"},
        {PAGINATION_STATE::ON_IDLE, "ON_IDLE"},   {PAGINATION_STATE::MAX, "MAX"},
    };
};

// The numbers rise from IDLE to OPENED. With no NONE or MAX, a value-initialised box is IDLE. OPEN
// and OPENED are distinct values with similar texts, so compare whole identifiers and not
// prefixes.
enum class REWARD_BOX_ANI_STATE : int32_t {
    IDLE = 0,
    OPEN_READY = 1,
    OPEN = 2,
    OPENED = 3,
};
template <>
struct EnumInfo<REWARD_BOX_ANI_STATE> {
    static constexpr EnumMember<REWARD_BOX_ANI_STATE> members[] = {
        {REWARD_BOX_ANI_STATE::IDLE, "IDLE"},
        {REWARD_BOX_ANI_STATE::OPEN_READY, "OPEN_READY"},
        {REWARD_BOX_ANI_STATE::OPEN, "OPEN"},
        {REWARD_BOX_ANI_STATE::OPENED, "OPENED"},
    };
};

// The values 0, 1 and 2 follow the usual x, y, z component order. There is no "no axis" value: a
// value-initialised variable selects X.
enum class ROTATION_OBJECT_TYPE : int32_t {
    X = 0,
    Y = 1,
    Z = 2,
};
template <>
struct EnumInfo<ROTATION_OBJECT_TYPE> {
    static constexpr EnumMember<ROTATION_OBJECT_TYPE> members[] = {
        {ROTATION_OBJECT_TYPE::X, "X"},
        {ROTATION_OBJECT_TYPE::Y, "Y"},
        {ROTATION_OBJECT_TYPE::Z, "Z"},
    };
};

// NONE takes 0, so the real pools are 1 to 3 and MAX, at 4, counts NONE as well. An array sized by
// MAX has an unused slot 0, and a loop over the pools starts at 1.
enum class OBJECTPOOL_TYPE : int32_t {
    NONE = 0,
    CHAR = 1,
    EFFECT = 2,
    UI = 3,
    MAX = 4,
};
template <>
struct EnumInfo<OBJECTPOOL_TYPE> {
    static constexpr EnumMember<OBJECTPOOL_TYPE> members[] = {
        {OBJECTPOOL_TYPE::NONE, "NONE"}, {OBJECTPOOL_TYPE::CHAR, "CHAR"}, {OBJECTPOOL_TYPE::EFFECT, "EFFECT"},
        {OBJECTPOOL_TYPE::UI, "UI"},     {OBJECTPOOL_TYPE::MAX, "MAX"},
    };
};

// The real atlases have mixed-case identifiers while the markers are upper case. Their texts
// repeat that spelling exactly, so a case-sensitive lookup finds "Lobby" but not "LOBBY".
enum class ATLAS_TYPE : int32_t {
    NONE = 0,
    Ingame = 1,
    Lobby = 2,
    Emoticon = 3,
    Card = 4,
    MAX = 5,
};
template <>
struct EnumInfo<ATLAS_TYPE> {
    static constexpr EnumMember<ATLAS_TYPE> members[] = {
        {ATLAS_TYPE::NONE, "NONE"},         {ATLAS_TYPE::Ingame, "Ingame"}, {ATLAS_TYPE::Lobby, "Lobby"},
        {ATLAS_TYPE::Emoticon, "Emoticon"}, {ATLAS_TYPE::Card, "Card"},     {ATLAS_TYPE::MAX, "MAX"},
    };
};

// Grouped by identifier prefix: BGM_ is 1 to 2, UI_ is 3 to 9 and FX_ is 10 to 13. The hit sounds
// are consecutive, so character n has the number 9 + n, and FX_CHAR4_HIT is 13. A sound added to
// the BGM_ or UI_ group would shift the ones after it; adding before MAX leaves the existing
// numbers alone.
enum class SOUND_TYPE : int32_t {
    NONE = 0,
    BGM_LOBBY = 1,
    BGM_BATTLE = 2,
    UI_BUTTON_OK = 3,
    UI_POPUP_ENABLE = 4,
    UI_SHOP_RESET = 5,
    UI_RESULT_WIN = 6,
    UI_RESULT_LOSE = 7,
    UI_BOX_OPEN = 8,
    UI_BOX_OPENED = 9,
    FX_CHAR1_HIT = 10,
    FX_CHAR2_HIT = 11,
    FX_CHAR3_HIT = 12,
    FX_CHAR4_HIT = 13,
    MAX = 14,
};
template <>
struct EnumInfo<SOUND_TYPE> {
    static constexpr EnumMember<SOUND_TYPE> members[] = {
        {SOUND_TYPE::NONE, "NONE"},
        {SOUND_TYPE::BGM_LOBBY, "BGM_LOBBY"},
        {SOUND_TYPE::BGM_BATTLE, "BGM_BATTLE"},
        {SOUND_TYPE::UI_BUTTON_OK, "UI_BUTTON_OK"},
        {SOUND_TYPE::UI_POPUP_ENABLE, "UI_POPUP_ENABLE"},
        {SOUND_TYPE::UI_SHOP_RESET, "UI_SHOP_RESET"},
        {SOUND_TYPE::UI_RESULT_WIN, "UI_RESULT_WIN"},
        {SOUND_TYPE::UI_RESULT_LOSE, "UI_RESULT_LOSE"},
        {SOUND_TYPE::UI_BOX_OPEN, "UI_BOX_OPEN"},
        {SOUND_TYPE::UI_BOX_OPENED, "UI_BOX_OPENED"},
        {SOUND_TYPE::FX_CHAR1_HIT, "FX_CHAR1_HIT"},
        {SOUND_TYPE::FX_CHAR2_HIT, "FX_CHAR2_HIT"},
        {SOUND_TYPE::FX_CHAR3_HIT, "FX_CHAR3_HIT"},
        {SOUND_TYPE::FX_CHAR4_HIT, "FX_CHAR4_HIT"},
        {SOUND_TYPE::MAX, "MAX"},
    };
};

// NONE is 0, so a value-initialised language means none chosen. The real languages are 1 and 2,
// and MAX is 3 because it counts NONE too.
enum class LANGUAGE_TYPE : int32_t {
    NONE = 0,
    ENG = 1,
    KOR = 2,
    MAX = 3,
};
template <>
struct EnumInfo<LANGUAGE_TYPE> {
    static constexpr EnumMember<LANGUAGE_TYPE> members[] = {
        {LANGUAGE_TYPE::NONE, "NONE"},
        {LANGUAGE_TYPE::ENG, "ENG"},
        {LANGUAGE_TYPE::KOR, "KOR"},
        {LANGUAGE_TYPE::MAX, "MAX"},
    };
};

// A value-initialised login type is NONE, so "no login" needs no special setting. The real types
// run from 1 to 3, below MAX.
enum class LOGIN_TYPE : int32_t {
    NONE = 0,
    GOOGLE = 1,
    APPLE = 2,
    GUEST = 3,
    MAX = 4,
};
template <>
struct EnumInfo<LOGIN_TYPE> {
    static constexpr EnumMember<LOGIN_TYPE> members[] = {
        {LOGIN_TYPE::NONE, "NONE"},   {LOGIN_TYPE::GOOGLE, "GOOGLE"}, {LOGIN_TYPE::APPLE, "APPLE"},
        {LOGIN_TYPE::GUEST, "GUEST"}, {LOGIN_TYPE::MAX, "MAX"},
    };
};

// OK and YESNO correspond by identifier to ConfirmOK and ConfirmYesNo in UIPOPUP_TYPE, which are
// one higher (1 and 2) because None takes 0 there. VERSION_UPDATE has no counterpart in that list.
enum class POPUP_TYPE : int32_t {
    NONE = -1,
    OK = 0,
    YESNO = 1,
    VERSION_UPDATE = 2,
    MAX = 3,
};
template <>
struct EnumInfo<POPUP_TYPE> {
    static constexpr EnumMember<POPUP_TYPE> members[] = {
        {POPUP_TYPE::NONE, "NONE"},   {POPUP_TYPE::OK, "OK"},
        {POPUP_TYPE::YESNO, "YESNO"}, {POPUP_TYPE::VERSION_UPDATE, "VERSION_UPDATE"},
        {POPUP_TYPE::MAX, "MAX"},
    };
};

// Here the markers are None and Max in mixed case, unlike the NONE and MAX of the other types, so
// generic code can't look for the marker by one fixed text. The real popups are 1 to 16, and Max
// counts None as well.
enum class UIPOPUP_TYPE : int32_t {
    None = 0,
    ConfirmOK = 1,
    ConfirmYesNo = 2,
    BuyComplete = 3,
    BuyShopItem = 4,
    LevelUP = 5,
    CardInfo = 6,
    CharInfo = 7,
    FriendBattle = 8,
    NickName = 9,
    Language = 10,
    Option = 11,
    RewardBox = 12,
    UserInfo = 13,
    Matching = 14,
    Terms = 15,
    Probability = 16,
    Max = 17,
};
template <>
struct EnumInfo<UIPOPUP_TYPE> {
    static constexpr EnumMember<UIPOPUP_TYPE> members[] = {
        {UIPOPUP_TYPE::None, "None"},
        {UIPOPUP_TYPE::ConfirmOK, "ConfirmOK"},
        {UIPOPUP_TYPE::ConfirmYesNo, "ConfirmYesNo"},
        {UIPOPUP_TYPE::BuyComplete, "BuyComplete"},
        {UIPOPUP_TYPE::BuyShopItem, "BuyShopItem"},
        {UIPOPUP_TYPE::LevelUP, "LevelUP"},
        {UIPOPUP_TYPE::CardInfo, "CardInfo"},
        {UIPOPUP_TYPE::CharInfo, "CharInfo"},
        {UIPOPUP_TYPE::FriendBattle, "FriendBattle"},
        {UIPOPUP_TYPE::NickName, "NickName"},
        {UIPOPUP_TYPE::Language, "Language"},
        {UIPOPUP_TYPE::Option, "Option"},
        {UIPOPUP_TYPE::RewardBox, "RewardBox"},
        {UIPOPUP_TYPE::UserInfo, "UserInfo"},
        {UIPOPUP_TYPE::Matching, "Matching"},
        {UIPOPUP_TYPE::Terms, "Terms"},
        {UIPOPUP_TYPE::Probability, "Probability"},
        {UIPOPUP_TYPE::Max, "Max"},
    };
};

// The numbers have gaps: 0 and 4 belong to no enumerator. A value-initialised PRODUCT_TYPE is
// therefore not NONE and has no row in the table, and a loop from 1 to MAX would meet 4. Walk the
// members array instead.
enum class PRODUCT_TYPE : int32_t {
    NONE = -1,
    DAILY_FREE = 1,
    DAILY_DEAL = 2,
    ROYAL_BOX = 3,
    GOLD = 5,
    MAX = 6,
};
template <>
struct EnumInfo<PRODUCT_TYPE> {
    static constexpr EnumMember<PRODUCT_TYPE> members[] = {
        {PRODUCT_TYPE::NONE, "NONE"},
        {PRODUCT_TYPE::DAILY_FREE, "DAILY_FREE"},
        {PRODUCT_TYPE::DAILY_DEAL, "DAILY_DEAL"},
        {PRODUCT_TYPE::ROYAL_BOX, "ROYAL_BOX"},
        {PRODUCT_TYPE::GOLD, "GOLD"},
        {PRODUCT_TYPE::MAX, "MAX"},
    };
};

// The number 1 is unused, so MAX is 4 although there are three real ways to buy. GOLD has a
// different number in each type that lists it: 2 here, 5 in PRODUCT_TYPE and 4 in REWARD_TYPE.
enum class BUY_TYPE : int32_t {
    NONE = -1,
    FREE = 0,
    GOLD = 2,
    CRYSTAL = 3,
    MAX = 4,
};
template <>
struct EnumInfo<BUY_TYPE> {
    static constexpr EnumMember<BUY_TYPE> members[] = {
        {BUY_TYPE::NONE, "NONE"},       {BUY_TYPE::FREE, "FREE"}, {BUY_TYPE::GOLD, "GOLD"},
        {BUY_TYPE::CRYSTAL, "CRYSTAL"}, {BUY_TYPE::MAX, "MAX"},
    };
};

// CHAR_PUZZLE_ID is 0, so an unset reward has to be marked NONE explicitly. GOLD and CRYSTAL are
// each two higher than in BUY_TYPE (4 and 5 against 2 and 3), so a price type can't be cast to a
// reward type.
enum class REWARD_TYPE : int32_t {
    NONE = -1,
    CHAR_PUZZLE_ID = 0,
    CARD_PUZZLE_ID = 1,
    PUZZLE_RARITY = 2,
    PUZZLE_RARITY_RANDOM = 3,
    GOLD = 4,
    CRYSTAL = 5,
    MAX = 6,
};
template <>
struct EnumInfo<REWARD_TYPE> {
    static constexpr EnumMember<REWARD_TYPE> members[] = {
        {REWARD_TYPE::NONE, "NONE"},
        {REWARD_TYPE::CHAR_PUZZLE_ID, "CHAR_PUZZLE_ID"},
        {REWARD_TYPE::CARD_PUZZLE_ID, "CARD_PUZZLE_ID"},
        {REWARD_TYPE::PUZZLE_RARITY, "PUZZLE_RARITY"},
        {REWARD_TYPE::PUZZLE_RARITY_RANDOM, "PUZZLE_RARITY_RANDOM"},
        {REWARD_TYPE::GOLD, "GOLD"},
        {REWARD_TYPE::CRYSTAL, "CRYSTAL"},
        {REWARD_TYPE::MAX, "MAX"},
    };
};

// The steps are numbered from 1 to 14 between NONE and END, so comparing two numbers tells which
// step is listed earlier. A step inserted in the middle renumbers the later ones and changes what
// a stored step number refers to.
enum class TUTORIAL_STEP : int32_t {
    NONE = 0,
    BATTLE_START = 1,
    ATTACK_GAUGE_START = 2,
    ATTACK_GAUGE_FULL = 3,
    ATTACK_GAUGE_FULL_DESC = 4,
    NORMAL_ATTACK = 5,
    SP_UP = 6,
    BUY_SHOP_HP = 7,
    USE_CARD_HP = 8,
    MAX_HP_UP = 9,
    BUY_SHOP_ATTACK_1 = 10,
    BUY_SHOP_ATTACK_2 = 11,
    USE_CARD_ATTACK_1 = 12,
    USE_CARD_ATTACK_2 = 13,
    USE_CARD_ATTACK_3 = 14,
    END = 15,
};
template <>
struct EnumInfo<TUTORIAL_STEP> {
    static constexpr EnumMember<TUTORIAL_STEP> members[] = {
        {TUTORIAL_STEP::NONE, "NONE"},
        {TUTORIAL_STEP::BATTLE_START, "BATTLE_START"},
        {TUTORIAL_STEP::ATTACK_GAUGE_START, "ATTACK_GAUGE_START"},
        {TUTORIAL_STEP::ATTACK_GAUGE_FULL, "ATTACK_GAUGE_FULL"},
        {TUTORIAL_STEP::ATTACK_GAUGE_FULL_DESC, "ATTACK_GAUGE_FULL_DESC"},
        {TUTORIAL_STEP::NORMAL_ATTACK, "NORMAL_ATTACK"},
        {TUTORIAL_STEP::SP_UP, "SP_UP"},
        {TUTORIAL_STEP::BUY_SHOP_HP, "BUY_SHOP_HP"},
        {TUTORIAL_STEP::USE_CARD_HP, "USE_CARD_HP"},
        {TUTORIAL_STEP::MAX_HP_UP, "MAX_HP_UP"},
        {TUTORIAL_STEP::BUY_SHOP_ATTACK_1, "BUY_SHOP_ATTACK_1"},
        {TUTORIAL_STEP::BUY_SHOP_ATTACK_2, "BUY_SHOP_ATTACK_2"},
        {TUTORIAL_STEP::USE_CARD_ATTACK_1, "USE_CARD_ATTACK_1"},
        {TUTORIAL_STEP::USE_CARD_ATTACK_2, "USE_CARD_ATTACK_2"},
        {TUTORIAL_STEP::USE_CARD_ATTACK_3, "USE_CARD_ATTACK_3"},
        {TUTORIAL_STEP::END, "END"},
    };
};

// Codes for the reason of a restart, passed to GameManager::ReStart, which logs the code and can
// show it to the player. They are grouped in blocks starting at 0, 100, 200 and 300, with gaps
// between them and 305 unused, so new codes can join the end of a block without moving others.
// There is no MAX, and JoinGameServer is 0, so "no code" must be NONE.
enum class RESTART_TYPE : int32_t {
    NONE = -1,
    JoinGameServer = 0,
    OnJoinMatchMakingServer = 1,
    OnLeaveMatchMakingServer = 2,
    OnMatchMakingResponse = 3,
    OnSessionJoinInServer = 4,
    OnSessionListInServer = 5,
    OnMatchInGameAccess = 6,
    OnMatchResult_TimeOut = 7,
    OnMatchResult_Upload = 8,
    JoinMatchMakingServer = 9,
    DisconnectedServer = 10,
    FirebaseLoginFail = 100,
    GoogleLoginFail = 101,
    AppleLoginFail = 102,
    GuestLoginFail = 103,
    PhotonAuthToken = 104,
    LoginWithAndroidDeviceIDFail = 105,
    LoginWithIOSDeviceIDFail = 106,
    ChangeGuestToGoogle = 107,
    SignInWithAppleFail = 108,
    ChangeGuestToApple = 109,
    BattleResultUnMatch = 200,
    BattleResultType = 201,
    DBUserShapshot = 300,
    DBSetUser = 301,
    DBSetUserDataAll = 302,
    DBSetNickName = 303,
    DBSetDeviceID = 304,
    DBCheckVersion = 306,
};
template <>
struct EnumInfo<RESTART_TYPE> {
    static constexpr EnumMember<RESTART_TYPE> members[] = {
        {RESTART_TYPE::NONE, "NONE"},
        {RESTART_TYPE::JoinGameServer, "JoinGameServer"},
        {RESTART_TYPE::OnJoinMatchMakingServer, "OnJoinMatchMakingServer"},
        {RESTART_TYPE::OnLeaveMatchMakingServer, "OnLeaveMatchMakingServer"},
        {RESTART_TYPE::OnMatchMakingResponse, "OnMatchMakingResponse"},
        {RESTART_TYPE::OnSessionJoinInServer, "OnSessionJoinInServer"},
        {RESTART_TYPE::OnSessionListInServer, "OnSessionListInServer"},
        {RESTART_TYPE::OnMatchInGameAccess, "OnMatchInGameAccess"},
        {RESTART_TYPE::OnMatchResult_TimeOut, "OnMatchResult_TimeOut"},
        {RESTART_TYPE::OnMatchResult_Upload, "OnMatchResult_Upload"},
        {RESTART_TYPE::JoinMatchMakingServer, "JoinMatchMakingServer"},
        {RESTART_TYPE::DisconnectedServer, "DisconnectedServer"},
        {RESTART_TYPE::FirebaseLoginFail, "FirebaseLoginFail"},
        {RESTART_TYPE::GoogleLoginFail, "GoogleLoginFail"},
        {RESTART_TYPE::AppleLoginFail, "AppleLoginFail"},
        {RESTART_TYPE::GuestLoginFail, "GuestLoginFail"},
        {RESTART_TYPE::PhotonAuthToken, "PhotonAuthToken"},
        {RESTART_TYPE::LoginWithAndroidDeviceIDFail, "LoginWithAndroidDeviceIDFail"},
        {RESTART_TYPE::LoginWithIOSDeviceIDFail, "LoginWithIOSDeviceIDFail"},
        {RESTART_TYPE::ChangeGuestToGoogle, "ChangeGuestToGoogle"},
        {RESTART_TYPE::SignInWithAppleFail, "SignInWithAppleFail"},
        {RESTART_TYPE::ChangeGuestToApple, "ChangeGuestToApple"},
        {RESTART_TYPE::BattleResultUnMatch, "BattleResultUnMatch"},
        {RESTART_TYPE::BattleResultType, "BattleResultType"},
        {RESTART_TYPE::DBUserShapshot, "DBUserShapshot"},
        {RESTART_TYPE::DBSetUser, "DBSetUser"},
        {RESTART_TYPE::DBSetUserDataAll, "DBSetUserDataAll"},
        {RESTART_TYPE::DBSetNickName, "DBSetNickName"},
        {RESTART_TYPE::DBSetDeviceID, "DBSetDeviceID"},
        {RESTART_TYPE::DBCheckVersion, "DBCheckVersion"},
    };
};
// Flags of one applied effect, combined with bitwise OR.
constexpr SKILL_BIT operator|(SKILL_BIT a, SKILL_BIT b) {
    // A scoped enumeration has no built-in bitwise operators, so the work is done on int32_t. The
    // cast back is well defined for a combination without an enumerator, since the underlying type
    // is fixed: CRITICAL | IMMUN is 1 | 4 = 5.
    return static_cast<SKILL_BIT>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
// Leaves the bits set in both operands, or NONE when they share no bit. HasBit relies on that zero
// result.
constexpr SKILL_BIT operator&(SKILL_BIT a, SKILL_BIT b) {
    return static_cast<SKILL_BIT>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// Uses the operator| above and returns the left operand by reference, so flags can be collected
// one after another into the same variable.
constexpr SKILL_BIT& operator|=(SKILL_BIT& a, SKILL_BIT b) {
    return a = a | b;
}
// With flags 5 (CRITICAL | IMMUN), asking for IMMUN gives 5 & 4 = 4 and true, while MISS gives 5 &
// 2 = 0 and false. Given several bits at once, it is true as soon as one of them is set; given
// NONE, it is false, so test for "no flags" with == instead.
constexpr bool HasBit(SKILL_BIT flags, SKILL_BIT bit) {
    return (flags & bit) != SKILL_BIT::NONE;
}
