/*
 * Runs one client's copy of a battle between two fighters from the messages a room relays.
 * Received messages wait in a queue; Dispatch walks it and hands each to the load, fight or end
 * rules, which check sender and values. Update advances the clocks and gauges and sends proposals
 * such as SP and damage steps, whose effect comes when they return through the queue. Load must
 * come before Start, and after an end a Reset is needed before the next Load.
 */
#include "battle/BattleCore.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleRound.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"

namespace {

// The faster fighter without speed buffs fills its gauge in 1 / 0.77 s.
constexpr float kGaugeRate = 0.77f;
constexpr int32_t kTextSPUp = 88;
constexpr int32_t kTextDamageUp = 107;
// How far the other client's clock may run ahead of this one's: the start sequences of two clients
// end apart by their latency and a frame or two, never by this much.
constexpr float kClockDrift = 10.0f;

bool Fighting(BATTLE_STATE eState) {
    return eState == BATTLE_STATE::BATTLE_DOING || eState == BATTLE_STATE::BATTLE_ACTION;
}

// A stunned fighter counts as ready. IsActionReady asks this of both fighters, so otherwise one
// stun would halt both gauges.
bool ReadyToAct(ACTION_STATE eState) {
    return eState == ACTION_STATE::IDLE || eState == ACTION_STATE::STUN;
}

std::string NameOf(const BattleMessage& message) {
    return std::visit([](const auto& body) { return body.GetTypeName(); }, message.m_cBody);
}

template <class T>
bool Is(const BattleMessage& message) {
    return std::holds_alternative<T>(message.m_cBody);
}

// These three are applied in whatever state the battle is in, while the other messages wait for
// their phase.
bool IsLoadMessage(const BattleMessage& message) {
    return Is<ProtoBattleUser>(message) || Is<ProtoTableAICardID>(message) ||
           Is<ProtoBattleLoadComplete>(message);
}

// The highest level a card or character of that rarity reaches.
int32_t MaxLevel(RARITY_TYPE eRarity) {
    // Each step of rarity takes two levels off the cap, so rarity 2 lowers it by 4. A negative
    // rarity counts as 0.
    return GameDefine::m_nCardMaxLevel - std::max(0, ToInt(eRarity)) * 2;
}

uint64_t Mix(uint64_t hash, int64_t value) {
    // FNV-1a over the value's bytes.
    for (int i = 0; i < 8; ++i) {
        // Shifting takes the bytes from low to high, so the hash does not depend on the machine's
        // byte order. A negative value is fed with its sign extended: -1 gives eight bytes of
        // 0xFF.
        hash ^= static_cast<uint64_t>(value >> (i * 8)) & 0xFFu;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

}  // namespace

// The computer keeps this core's address from Init, so the core has to stay where it was built.
BattleCore::BattleCore(const TableManager& tables, BattleEvents& events)
    : m_cTables(tables), m_cEvents(events) {
    m_cPlayer.Init(PLAYER_TYPE::PLAYER, *this);
    m_cEnemy.Init(PLAYER_TYPE::ENEMY, *this);
    m_cBattleSkill.Init(*this);
    m_cBattleAI.Init(*this);
}

// Clears the course of the battle but keeps the received queue, the announced fighters and the
// computer's deck row, which ClearQueue drops. The raised count tells a Dispatch in progress that
// a reset happened under it.
void BattleCore::Reset() {
    m_eBattleState = BATTLE_STATE::NONE;
    m_bLoaded = false;
    m_bStarted = false;
    m_bSettled = false;
    m_bReJoin = false;
    m_listWaitingUse.clear();
    m_listBattleResult.clear();
    m_nLoadCompleteCount = 0;
    m_bEnemyLeave = false;
    m_fEnemyLeaveTimer = 0.0f;
    m_fClockCeiling = 0.0f;
    ++m_nResetCount;
}

// Does not touch the battle state. It may be reached while Dispatch is walking the queue; the
// raised count makes that walk stop.
void BattleCore::ClearQueue() {
    m_listReceive.clear();
    m_listWaitingUse.clear();
    m_listBattleUser.clear();
    m_nAICardID = 0;
    m_nAIAnnouncer = -1;
    ++m_nResetCount;
}

// A negative UID marks a watcher, which sends nothing. The check sits here so that the callers can
// propose messages without asking who they are.
void BattleCore::Send(BattleMessageBody body) {
    if (m_nMyUID >= 0) {
        m_cEvents.Send(body);
    }
}

// Counts and reports the message but undoes nothing. The callers still treat it as handled, so it
// leaves the queue and is not tried again on the next frame.
void BattleCore::Refuse(const BattleMessage& message, const std::string& what) {
    ++m_nRefused;
    m_cEvents.OnRefused(message, UtilityClass::StrFormat("Battle message dropped: {0} from actor {1}: {2}",
                                                         NameOf(message), message.m_nSenderUID, what));
}

Player* BattleCore::GetPlayerUID(int32_t nUID) {
    if (m_cPlayer.GetUID() == nUID) {
        return &m_cPlayer;
    }
    if (m_cEnemy.GetUID() == nUID) {
        return &m_cEnemy;
    }
    return nullptr;
}

// Gives the opponent of the fighter with this UID. A UID in neither slot yields the player's
// fighter, and null comes back only when both slots carry the given UID.
Player* BattleCore::GetTargetUID(int32_t nUID) {
    if (m_cPlayer.GetUID() != nUID) {
        return &m_cPlayer;
    }
    if (m_cEnemy.GetUID() != nUID) {
        return &m_cEnemy;
    }
    return nullptr;
}

// Once the battle has ended only NONE is accepted, so a late state change cannot set it running
// again.
void BattleCore::SetBattleState(BATTLE_STATE eState) {
    if (m_eBattleState == BATTLE_STATE::BATTLE_END && eState != BATTLE_STATE::NONE) {
        return;
    }
    m_eBattleState = eState;
}

void BattleCore::Receive(BattleMessage message) {
    m_listReceive.push_back(std::move(message));
}

// Walks the queue in order, applies what the present state allows and leaves the rest for later
// frames. A message left behind does not block those after it: a load message still gets through
// behind fight messages that wait for the start.
void BattleCore::Dispatch() {
    // A frame that finds nothing queued in a running battle ends a rejoin's replay: the room
    // sends its kept messages over several frames, and the first empty one follows the last.
    if (m_bReJoin && GetQueued() == 0 && Fighting(m_eBattleState)) {
        m_cEvents.OnReplayEnd();
        return;
    }
    // A handler can reach Reset or ClearQueue through an event, and this count is how the walk
    // below notices.
    const uint64_t resets = m_nResetCount;
    if (Fighting(m_eBattleState)) {
        // An action may have ended since the last frame, which frees the uses behind it even when
        // no new message came.
        StartWaitingUses();
    }
    // A walk that ends the battle walks once more: the results it passed wait for the end.
    const bool endedBefore = m_eBattleState == BATTLE_STATE::BATTLE_END;
    // Example: a running battle has a result and then a give-up in its queue. The first walk
    // passes over the result and applies the give-up, which ends the battle; the second walk
    // applies the result.
    for (int walk = 0; walk < 2; ++walk) {
        size_t i = 0;
        while (i < m_listReceive.size()) {
            // A copy: the rules may queue further messages (a loop-back room) while it is applied.
            const BattleMessage message = m_listReceive[i];
            bool handled = false;
            if (IsLoadMessage(message)) {
                handled = ApplyLoad(message);
            } else if (Is<ProtoBattleResult>(message)) {
                // The other client may finish the fight first. Its result then stays queued until
                // this client has reached the end too.
                handled = m_eBattleState == BATTLE_STATE::BATTLE_END && ApplyEnd(message);
            } else if (Fighting(m_eBattleState)) {
                handled = ApplyBattle(message);
                StartWaitingUses();
            } else {
                // After the end nothing changes the battle any more; before the start it waits.
                handled = m_eBattleState == BATTLE_STATE::BATTLE_END;
            }
            // Has to come before the erase: after a reset the queue may be empty and the index out
            // of range.
            if (m_nResetCount != resets) {
                return;
            }
            if (handled) {
                m_listReceive.erase(m_listReceive.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // If the battle was over before the first walk, that walk already took the results; if it
        // is still not over, they have to wait.
        if (endedBefore || m_eBattleState != BATTLE_STATE::BATTLE_END) {
            return;
        }
    }
}

// Returns an empty string for an acceptable announcement, otherwise a text for the first rule it
// breaks. The values come from a client's message and Load builds the fighters from them, so IDs,
// levels, list sizes and bonuses are measured against this client's own tables.
std::string BattleCore::CheckBattleUser(const ProtoBattleUser& user) const {
    const TableCharInfo* character = m_cTables.GetChar(user.ncharid());
    if (character == nullptr) {
        return UtilityClass::StrFormat("character {0} does not exist", user.ncharid());
    }
    if (user.ncharlevel() < 1 || user.ncharlevel() > MaxLevel(character->m_eRarity)) {
        return UtilityClass::StrFormat("character level {0} is outside 1 to {1}", user.ncharlevel(),
                                       MaxLevel(character->m_eRarity));
    }
    const int deck = GameDefine::m_nCardSlotSettingCount;
    if (user.listcardid_size() != deck || user.listcardlevel_size() != deck) {
        return UtilityClass::StrFormat("a deck of {0} cards and {1} levels, not {2}", user.listcardid_size(),
                                       user.listcardlevel_size(), deck);
    }
    for (int i = 0; i < deck; ++i) {
        const TableCardInfo* card = m_cTables.GetCard(user.listcardid(i));
        // The normal attack's ID is turned down like a missing one: it is no deck card, even if
        // the table has a row for it.
        if (card == nullptr || card->m_nID == GameDefine::m_nNormalAttackCardID) {
            return UtilityClass::StrFormat("deck card {0} does not exist", user.listcardid(i));
        }
        if (user.listcardlevel(i) < 1 || user.listcardlevel(i) > MaxLevel(card->m_eRarity)) {
            return UtilityClass::StrFormat("card {0} at level {1}", user.listcardid(i),
                                           user.listcardlevel(i));
        }
    }
    if (user.listshoprandomindex_size() < GameDefine::m_nBattleCardCount) {
        return UtilityClass::StrFormat("{0} shop draws for {1} places", user.listshoprandomindex_size(),
                                       GameDefine::m_nBattleCardCount);
    }
    for (int i = 0; i < GameDefine::m_nBattleCardCount; ++i) {
        // A draw is a position in the deck and not a card ID, so it runs from 0 to one less than
        // the deck size.
        if (user.listshoprandomindex(i) < 0 || user.listshoprandomindex(i) >= deck) {
            return UtilityClass::StrFormat("shop draw {0} is outside the deck", user.listshoprandomindex(i));
        }
    }
    // The collection's bonus is at most what every character and card at its highest level gives.
    float levels[ToInt(CARD_TYPE::MAX)] = {};
    float charLevels = 0.0f;
    for (const auto& [id, info] : m_cTables.GetDicChar()) {
        // Level 1 earns nothing, so an entry with a cap of 9, say, adds 8 to the sum.
        charLevels += static_cast<float>(MaxLevel(info.m_eRarity) - 1);
    }
    for (const auto& [id, info] : m_cTables.GetDicCard()) {
        const int32_t type = ToInt(info.m_eCardType);
        // The type is used as an array index, so a row with a type outside the range is left out
        // of the sums.
        if (type >= 0 && type < ToInt(CARD_TYPE::MAX)) {
            levels[type] += static_cast<float>(MaxLevel(info.m_eRarity) - 1);
        }
    }
    // The position matters, since entry i here bounds entry i of the message: characters raise
    // attack, stat cards speed, buff cards defense and action cards HP.
    const float most[] = {charLevels * GameDefine::m_fStatCollectionAttack,
                          levels[ToInt(CARD_TYPE::STAT)] * GameDefine::m_fStatCollectionSpeed,
                          levels[ToInt(CARD_TYPE::BUFF)] * GameDefine::m_fStatCollectionDefense,
                          levels[ToInt(CARD_TYPE::ACTION)] * GameDefine::m_fStatCollectionHP};
    // A shorter list is accepted. A longer one would read past the bounds above.
    if (user.liststatcollection_size() > static_cast<int>(std::size(most))) {
        return UtilityClass::StrFormat("{0} collection bonuses", user.liststatcollection_size());
    }
    for (int i = 0; i < user.liststatcollection_size(); ++i) {
        const float bonus = user.liststatcollection(i);
        // The finite check is needed because NaN fails both comparisons and would pass. The slack
        // forgives rounding in the sender's sum: a bound of 2 admits up to 2.0003, and the fixed
        // part still leaves some room when the bound is 0.
        if (!std::isfinite(bonus) || bonus < 0.0f || bonus > most[i] * 1.0001f + 1e-4f) {
            return UtilityClass::StrFormat("collection bonus {0} is {1}, outside 0 to {2}", i, bonus,
                                           most[i]);
        }
    }
    if (user.nrating() < 0) {
        return UtilityClass::StrFormat("rating {0}", user.nrating());
    }
    return {};
}

// Takes fighters, the computer's deck row and load completions. The second accepted fighter sets
// off the loading. It returns true even for a refused message, as none of these is worth trying
// again.
bool BattleCore::ApplyLoad(const BattleMessage& message) {
    if (const auto* user = std::get_if<ProtoBattleUser>(&message.m_cBody)) {
        // A fighter is announced by its own client; the computer also by the player's client, as
        // the UID after its own.
        const bool computer = m_bAIMode && m_listBattleUser.size() == 1;
        // Example: actor 3 has announced fighter 3 in AI mode. Actor 3 may now announce fighter 4
        // as the computer, and actor 4 may also announce itself.
        const bool ownClient =
            message.m_nSenderUID == user->nuid() || (computer && user->nuid() == message.m_nSenderUID + 1 &&
                                                     m_listBattleUser.front().nuid() == message.m_nSenderUID);
        const bool known = std::any_of(m_listBattleUser.begin(), m_listBattleUser.end(),
                                       [user](const ProtoBattleUser& u) { return u.nuid() == user->nuid(); });
        // A UID already known is turned away, so a repeated announcement cannot fill the second
        // slot with the same fighter.
        if (!ownClient || known || m_listBattleUser.size() >= 2) {
            Refuse(message,
                   UtilityClass::StrFormat("fighter {0} is not this sender's to announce", user->nuid()));
            return true;
        }
        if (std::string fault = CheckBattleUser(*user); !fault.empty()) {
            Refuse(message, fault);
            return true;
        }
        m_listBattleUser.push_back(*user);
        if (computer) {
            m_nAIAnnouncer = message.m_nSenderUID;
        }
        if (m_listBattleUser.size() == 2) {
            // With a presentation the listener decides when to load and has to call Load itself,
            // as BattleComputer does in this event.
            if (m_bPresented) {
                m_cEvents.OnFightersAnnounced(m_listBattleUser);
            } else {
                Load(m_listBattleUser);
            }
        }
        return true;
    }
    if (const auto* deck = std::get_if<ProtoTableAICardID>(&message.m_cBody)) {
        // Kept until Load hands it to the computer, so it has to arrive before the second fighter
        // where loading starts at once. The value 0 means that no row was announced.
        m_nAICardID = deck->naicardid();
        return true;
    }
    // A rejoining client replays the room's old ones; they must not count again.
    if (!m_bReJoin) {
        ++m_nLoadCompleteCount;
        // A computer the player's client plays loads with it.
        if (m_nLoadCompleteCount == 2 || (AIPlayedByPlayer() && m_nLoadCompleteCount == 1)) {
            ReadyToStart();
        }
    }
    return true;
}

// Sets up a fresh battle from exactly two announcements; any other number changes nothing. The
// fighters are reset before the computer gets its deck row, because the rating class is taken from
// the player's fighter. Outside a rejoin it ends by telling the room that this client has loaded,
// and the fight starts later, from the completions counted in ApplyLoad.
void BattleCore::Load(const std::vector<ProtoBattleUser>& listUser) {
    if (listUser.size() != 2) {
        return;
    }
    SetBattleState(BATTLE_STATE::BATTLE_LOAD);
    // Counts what this client has proposed. The income in force is held by the fighters and
    // changes when a proposal comes back.
    m_nSPUpSend = GameDefine::m_nStartSPUP;
    m_fBattleTime = 0.0f;
    m_fLocalTime = 0.0f;
    m_fBattleTimeSendTimer = 0.0f;
    m_fNextDamageUpTime = static_cast<float>(GameDefine::m_nDamageUPTimeStart);
    m_fDamageUpSend = 0.0f;
    m_fDamageUp = 0.0f;
    m_nEmoticonEnemy = 0;
    m_bStarted = false;
    m_bSettled = false;
    m_listBattleResult.clear();
    m_cFightResult = BattleResultInfo{};
    for (auto& kinds : m_arrUseTaken) {
        // AcceptUse expects the number after the last one taken, so each fighter's uses of each
        // kind begin again at 1.
        kinds.fill(0);
    }
    // This client's fighter takes the player's slot; a watcher, and every client against the
    // computer, puts the first announced there.
    const bool mineFirst = m_nMyUID < 0 || m_bAIMode || listUser[0].nuid() == m_nMyUID;
    m_cPlayer.Reset(listUser[mineFirst ? 0 : 1]);
    m_cEnemy.Reset(listUser[mineFirst ? 1 : 0]);
    m_cBattleSkill.Reset();
    m_cBattleAI.Reset();
    if (m_bAIMode && m_nAICardID != 0) {
        m_cBattleAI.ReceiveTableAICardID(m_nAICardID, UtilityClass::GetClass(m_cPlayer.GetRating()));
    }
    // The coin of gauge ties: the shop draws are fresh for every battle, and both clients see both.
    const bool lowFirst = listUser[0].nuid() < listUser[1].nuid();
    uint64_t seed = 0xCBF29CE484222325ull;
    // Hashing in UID order gives both clients the same seed, whatever order their lists have.
    for (const ProtoBattleUser* user : {&listUser[lowFirst ? 0 : 1], &listUser[lowFirst ? 1 : 0]}) {
        seed = Mix(seed, user->nuid());
        for (const int32_t draw : user->listshoprandomindex()) {
            seed = Mix(seed, draw);
        }
    }
    // FNV's low bits follow the low bits of the input alone: mix every bit into every other.
    seed = (seed ^ (seed >> 30)) * 0xBF58476D1CE4E5B9ull;
    seed = (seed ^ (seed >> 27)) * 0x94D049BB133111EBull;
    m_nTieSeed = seed ^ (seed >> 31);
    m_bLoaded = true;
    // A rejoining client does not count the old completions and sends none of its own, so it goes
    // on without waiting for them.
    if (m_bReJoin) {
        ReadyToStart();
        return;
    }
    Send(ProtoBattleLoadComplete());
}

// Reached from the counted completions, from Load in a rejoin, and from Update when the opponent
// has gone silent. The guard turns away calls before loading and after the start. With a
// presentation it merely signals, and Start has to be called once the presentation is over.
void BattleCore::ReadyToStart() {
    if (!m_bLoaded || m_bStarted || m_eBattleState != BATTLE_STATE::BATTLE_LOAD) {
        return;
    }
    if (m_bPresented) {
        m_cEvents.OnAllLoaded();
    } else {
        Start();
    }
}

void BattleCore::Start() {
    // The fight starts once per battle, and only for a loaded one.
    if (!m_bLoaded || m_bStarted || m_eBattleState != BATTLE_STATE::BATTLE_LOAD) {
        return;
    }
    m_bStarted = true;
    // The battle clock runs only while fighting and still stands at 0 here, so the first rise is
    // due one full interval into the fight.
    m_fNextSPUpTime = static_cast<float>(GameDefine::m_nSPUPTime);
    SetBattleState(BATTLE_STATE::BATTLE_DOING);
    // In a rejoin the computer's earlier uses are still being replayed, and the tutorial's update
    // does not run the computer, so neither starts the decision timer here.
    if (PlaysAI() && !m_bReJoin && !m_bTutorial) {
        m_cBattleAI.ResetSkillTime();
    }
}

// Applies one message of a running fight. The handlers that return a text report a fault through
// it, and that is refused in one place near the end; the use, time and step rules refuse for
// themselves. The result is true in each case, so no fight message stays in the queue.
bool BattleCore::ApplyBattle(const BattleMessage& message) {
    const int32_t sender = message.m_nSenderUID;
    // Only the clients of the two fighters speak in a battle: a message from anyone else touches
    // neither fighter, nor the clock, nor the steps.
    Player* senderFighter = GetPlayerUID(sender);
    if (senderFighter == nullptr) {
        Refuse(message, "it plays neither fighter");
        return true;
    }
    // Marks the echo of a tap made on this client. Normal attacks are left out because the gauge
    // asks for them, the computer's cards because they name another fighter, and a replay because
    // its taps come from before the rejoin.
    const bool ownTap =
        sender == m_nMyUID && !m_bReJoin &&
        (Is<ProtoResetShop>(message) || Is<ProtoBuyShop>(message) ||
         (Is<ProtoUseCard>(message) && std::get<ProtoUseCard>(message.m_cBody).nuid() == sender &&
          !m_cBattleSkill.GetSkillValueParse(std::get<ProtoUseCard>(message.m_cBody).nskillvalue())
               .IsNormalAttack()));
    std::string fault;
    if (Is<ProtoBattleGiveUP>(message)) {
        // The result is seen from the player's slot: a give-up by the enemy fighter is a WIN here.
        SendBattleEnd(senderFighter == &m_cPlayer ? BATTLE_RESULT::LOSE : BATTLE_RESULT::WIN);
    } else if (const auto* reset = std::get_if<ProtoResetShop>(&message.m_cBody)) {
        fault = senderFighter->ResetShopReceive(*reset);
    } else if (const auto* buy = std::get_if<ProtoBuyShop>(&message.m_cBody)) {
        fault = senderFighter->BuyShopReceive(*buy);
    } else if (const auto* use = std::get_if<ProtoUseCard>(&message.m_cBody)) {
        AcceptUse(message, *use);
    } else if (const auto* outcome = std::get_if<ProtoApplyCard>(&message.m_cBody)) {
        fault = m_cBattleSkill.ApplyCardReceive(*outcome);
    } else if (const auto* turnEnd = std::get_if<ProtoTurnEnd>(&message.m_cBody)) {
        fault = m_cBattleSkill.TurnEndReceive(*turnEnd);
    } else if (const auto* emotion = std::get_if<ProtoEmotion>(&message.m_cBody)) {
        if (emotion->nindex() < 1 || emotion->nindex() > GameDefine::m_nUIEmoticonCount) {
            fault = UtilityClass::StrFormat("emoticon {0} is not one of 1 to {1}", emotion->nindex(),
                                            GameDefine::m_nUIEmoticonCount);
        } else if (sender != m_nMyUID) {
            // The sender shows its own emoticon at once; its echo shows nothing.
            m_nEmoticonEnemy = emotion->nindex();
            m_cEvents.OnEmoticon(sender, emotion->nindex());
        }
    } else if (const auto* spUp = std::get_if<ProtoSPUp>(&message.m_cBody)) {
        ApplySPUp(message, spUp->nsp());
    } else if (const auto* damageUp = std::get_if<ProtoDamageUp>(&message.m_cBody)) {
        ApplyDamageUp(message, damageUp->fdamage());
    } else if (const auto* time = std::get_if<ProtoBattleTime>(&message.m_cBody)) {
        ApplyBattleTime(message, time->ftime());
    }
    if (!fault.empty()) {
        Refuse(message, fault);
    }
    // After the change: a free reroll it asks for goes out before the next waiting tap.
    if (ownTap) {
        // Runs after a refusal too, so a refused tap also counts as answered.
        senderFighter->TapAnswered();
    }
    return true;
}

// Takes a card use or a normal attack once, in the order of its number. The checks go from fighter
// to kind, sender, number and the fighter's own rules. Only when they all pass does the count rise
// and the card leave the inventory, so after a refusal the same number can still be taken.
void BattleCore::AcceptUse(const BattleMessage& message, const ProtoUseCard& use) {
    Player* user = GetPlayerUID(use.nuid());
    if (user == nullptr) {
        Refuse(message, UtilityClass::StrFormat("names fighter {0}, who is in neither slot", use.nuid()));
        return;
    }
    const SkillValueParse parse = m_cBattleSkill.GetSkillValueParse(use.nskillvalue());
    const PACKET_INDEX_TYPE eKind = parse.m_ePacketIndexType;
    // The kind indexes the table of taken uses below, so NONE has to be turned away first.
    if (eKind == PACKET_INDEX_TYPE::NONE ||
        (!parse.IsNormalAttack() && parse.m_eCardType == CARD_TYPE::NONE)) {
        Refuse(message, UtilityClass::StrFormat("uses skill value {0}, of no card kind", use.nskillvalue()));
        return;
    }
    // Only the client that plays a fighter may play its cards; normal attacks are asked for by
    // both clients. The computer's cards come from the actor that announced it.
    const bool playsFighter = message.m_nSenderUID == use.nuid() ||
                              (GetAIFighter() == user && message.m_nSenderUID == m_nAIAnnouncer);
    if (!parse.IsNormalAttack() && !playsFighter) {
        Refuse(message, UtilityClass::StrFormat("a card of fighter {0}, whom actor {1} does not play",
                                                use.nuid(), message.m_nSenderUID));
        return;
    }
    // A reference, so the assignment further down stores the new count. Example: with 4 taken,
    // number 4 is dropped silently as a repeat, 5 is the next one accepted, and 6 is refused
    // because it leaves a gap.
    int32_t& taken = m_arrUseTaken[Slot(*user)][static_cast<size_t>(ToInt(eKind))];
    if (use.npacketindex() <= taken) {
        // The other client's request of a normal attack already taken.
        return;
    }
    if (use.npacketindex() != taken + 1) {
        Refuse(message, UtilityClass::StrFormat("use number {0} of fighter {1} does not follow {2}",
                                                use.npacketindex(), use.nuid(), taken));
        return;
    }
    if (std::string fault = user->CheckUseCard(parse); !fault.empty()) {
        Refuse(message, fault);
        return;
    }
    taken = use.npacketindex();
    // The card leaves the inventory now, even if the use has to wait.
    user->UseCardReceive(parse);
    if (GetAIFighter() == user && !parse.IsNormalAttack()) {
        m_cBattleAI.UseCardApplied();
    }
    if (parse.m_eCardType == CARD_TYPE::STAT && !parse.IsNormalAttack()) {
        // A stat card needs no motion: it is proposed at once, whatever else is playing.
        m_cBattleSkill.UseCardReceive(use);
        return;
    }
    // Dispatch calls StartWaitingUses right after this message, so the use starts in the same walk
    // if nothing stands in its way.
    m_listWaitingUse.push_back(use);
}

// Starts the waiting uses from the oldest on for as long as the state stays BATTLE_DOING. Example:
// a stunned fighter's card waits ahead of the other fighter's attack. The card is passed over, the
// attack starts, and the card keeps its place at the front.
void BattleCore::StartWaitingUses() {
    for (auto it = m_listWaitingUse.begin(); it != m_listWaitingUse.end();) {
        if (m_eBattleState != BATTLE_STATE::BATTLE_DOING) {
            // One action at a time: every use behind waits for the one playing to end.
            return;
        }
        const Player* user = GetPlayerUID(it->nuid());
        const bool normalAttack = m_cBattleSkill.GetSkillValueParse(it->nskillvalue()).IsNormalAttack();
        // A stun holds back cards alone; a normal attack is handed on whether its fighter is
        // stunned or not.
        if (user != nullptr && !normalAttack && user->IsStun()) {
            // A stunned fighter's card waits for the stun to end; the other uses go past it.
            ++it;
            continue;
        }
        // Copied because the erase destroys the entry the iterator points to.
        const ProtoUseCard use = *it;
        m_listWaitingUse.erase(it);
        m_cBattleSkill.UseCardReceive(use);
        // Begins again at the front: the use just started may have changed the state or a stun, so
        // an older use passed over before may now be able to start.
        it = m_listWaitingUse.begin();
    }
}

// Collects the results that come back from the room and settles the battle when two agree.
// Dispatch calls it once the fight is over here. A single result is only stored; Update decides
// whether it is enough.
bool BattleCore::ApplyEnd(const BattleMessage& message) {
    const auto& msg = std::get<ProtoBattleResult>(message.m_cBody);
    // A replay that reaches the results has replayed the whole fight.
    if (m_bReJoin) {
        m_cEvents.OnReplayEnd();
    }
    // A result from a client that plays neither fighter must not count as one of the two.
    if (GetPlayerUID(message.m_nSenderUID) == nullptr) {
        Refuse(message, "it plays neither fighter");
        return true;
    }
    m_listBattleResult.push_back(BattleResultInfo{msg.nwinuid(), msg.nloseuid()});
    if (m_listBattleResult.size() != 2 || m_bSettled) {
        return true;
    }
    // Results name UIDs and not sides, so two clients that saw the same outcome send equal values
    // although each has its own fighter in the player's slot.
    if (m_listBattleResult[0] == m_listBattleResult[1]) {
        SettleResult(m_listBattleResult.front());
    } else {
        // Marked as settled although no winner is declared, so a later result cannot raise the
        // mismatch again.
        m_bSettled = true;
        m_cEvents.OnResultMismatch();
    }
    return true;
}

// Turns the UIDs into an outcome for the fighter in the player's slot, starts the closing motions
// and then reports it. For a watcher that is the first announced fighter. A result that is no draw
// and does not name this fighter is reported as a mismatch.
void BattleCore::SettleResult(const BattleResultInfo& result) {
    m_bSettled = true;
    const int32_t mine = m_cPlayer.GetUID();
    BATTLE_RESULT eResult = BATTLE_RESULT::NONE;
    if (result.m_nWinUID == -1 && result.m_nLoseUID == -1) {
        eResult = BATTLE_RESULT::DRAW;
        m_cPlayer.PlayAction(ACTION_STATE::LOSE, -1, -1);
        m_cEnemy.PlayAction(ACTION_STATE::LOSE, -1, -1);
    } else if (result.m_nWinUID == mine) {
        eResult = BATTLE_RESULT::WIN;
        m_cPlayer.PlayAction(ACTION_STATE::WIN, -1, -1);
        m_cEnemy.PlayAction(ACTION_STATE::LOSE, -1, -1);
    } else if (result.m_nLoseUID == mine) {
        eResult = BATTLE_RESULT::LOSE;
        m_cPlayer.PlayAction(ACTION_STATE::LOSE, -1, -1);
        m_cEnemy.PlayAction(ACTION_STATE::WIN, -1, -1);
    } else {
        m_cEvents.OnResultMismatch();
        return;
    }
    m_cEvents.OnResult(eResult);
}

// Ends the fight on this client and sends its verdict to the room. The state is set before the
// event and the send, so a call made from inside them returns at the top. The outcome is reported
// later, from SettleResult, once results have come back.
void BattleCore::SendBattleEnd(BATTLE_RESULT eResult) {
    if (m_eBattleState == BATTLE_STATE::BATTLE_END) {
        return;
    }
    SetBattleState(BATTLE_STATE::BATTLE_END);
    m_listWaitingUse.clear();
    m_cEvents.OnFightOver();
    ProtoBattleResult msg;
    switch (eResult) {
        case BATTLE_RESULT::DRAW:
            msg.set_nwinuid(-1);
            msg.set_nloseuid(-1);
            break;
        case BATTLE_RESULT::LOSE:
            msg.set_nwinuid(m_cEnemy.GetUID());
            msg.set_nloseuid(m_cPlayer.GetUID());
            break;
        default:
            msg.set_nwinuid(m_cPlayer.GetUID());
            msg.set_nloseuid(m_cEnemy.GetUID());
            break;
    }
    // Kept here as well, because a watcher's Send does nothing and its verdict would otherwise be
    // lost.
    m_cFightResult = BattleResultInfo{msg.nwinuid(), msg.nloseuid()};
    Send(msg);
}

// The latest time a message may claim. With this client's clock at 30 s and the ceiling at 0 the
// limit is 40 s; a ceiling above the clock takes the clock's place in the sum.
float BattleCore::ClockLimit() const {
    return std::max(static_cast<float>(m_fBattleTime), m_fClockCeiling) + kClockDrift;
}

void BattleCore::ApplyBattleTime(const BattleMessage& message, float fTime) {
    // A clock message shows that the opponent is still there, so the silence ends before the value
    // is judged and even a refused time counts.
    if (message.m_nSenderUID == m_cEnemy.GetUID()) {
        m_fEnemyLeaveTimer = 0.0f;
        m_bEnemyLeave = false;
    }
    // NaN compares false with the limit and would slip through the next check.
    if (!std::isfinite(fTime)) {
        Refuse(message, "the clock is not a finite number");
        return;
    }
    if (fTime > ClockLimit()) {
        Refuse(message, UtilityClass::StrFormat("the clock {0} is not within {1} s of this one's {2}", fTime,
                                                kClockDrift, static_cast<float>(m_fBattleTime)));
        return;
    }
    SetBattleTime(fTime);
}

// The clock only moves forward. A client that lags catches up with the faster one, and a time that
// arrives late changes nothing.
void BattleCore::SetBattleTime(float fTime) {
    if (fTime > m_fBattleTime) {
        m_fBattleTime = fTime;
    }
}

void BattleCore::ApplySPUp(const BattleMessage& message, int32_t nSPUp) {
    // One step for each full interval up to the limit, on top of the starting income. Say the
    // start is 1, the interval 30 s and this clock 25 s: the limit is 35 s, so an income of 2 is
    // already accepted from a client that runs ahead.
    const int32_t due =
        std::min(GameDefine::m_nSPUPMax,
                 GameDefine::m_nStartSPUP +
                     static_cast<int32_t>(ClockLimit() / static_cast<float>(GameDefine::m_nSPUPTime)));
    if (nSPUp > GameDefine::m_nSPUPMax) {
        Refuse(message, UtilityClass::StrFormat("SP income {0} is above its maximum {1}", nSPUp,
                                                GameDefine::m_nSPUPMax));
        return;
    }
    if (nSPUp > due) {
        Refuse(message,
               UtilityClass::StrFormat("SP income {0} before its time (at most {1} now)", nSPUp, due));
        return;
    }
    SetSPUp(nSPUp);
}

// Both clients propose each rise, so the second proposal finds the income already reached and
// shows no text again. Testing the player's fighter is enough, as both are raised together here.
void BattleCore::SetSPUp(int32_t nSPUp) {
    if (m_cPlayer.GetSPUp() >= nSPUp) {
        return;
    }
    m_cEvents.OnStep(kTextSPUp, std::to_string(nSPUp));
    m_cPlayer.SetSPUp(nSPUp);
    m_cEnemy.SetSPUp(nSPUp);
}

void BattleCore::ApplyDamageUp(const BattleMessage& message, float fDamageUp) {
    const float limit = ClockLimit();
    const float start = static_cast<float>(GameDefine::m_nDamageUPTimeStart);
    // The first step falls due at the start time itself, hence the added 1. Say the start is 60 s,
    // the interval 10 s and the limit 75 s: the floor of 1.5 plus 1 makes two steps.
    const float due =
        limit < start
            ? 0.0f
            : (std::floor((limit - start) / static_cast<float>(GameDefine::m_nDamageUPTime)) + 1.0f) *
                  GameDefine::m_fDamageUPValue;
    if (!std::isfinite(fDamageUp)) {
        Refuse(message, "the damage-up is not a finite number");
        return;
    }
    // The sender adds its steps up in floating point, so the quotient may miss a whole number by a
    // little. A multiple of 0 or less passes this test but has no effect in SetDamageUp.
    const float steps = fDamageUp / GameDefine::m_fDamageUPValue;
    if (fDamageUp > due || std::fabs(steps - std::round(steps)) > 1e-3f) {
        Refuse(message,
               UtilityClass::StrFormat("the damage-up {0} is not one of its steps due by now (at most {1})",
                                       fDamageUp, due));
        return;
    }
    SetDamageUp(fDamageUp);
}

// The damage-up only rises, so the other client's proposal of the same step changes nothing and
// raises no second text.
void BattleCore::SetDamageUp(float fDamageUp) {
    if (fDamageUp <= m_fDamageUp) {
        return;
    }
    m_cEvents.OnStep(kTextDamageUp, UtilityClass::StrFormat("{0}%", fDamageUp));
    m_fDamageUp = fDamageUp;
}

// Advances one frame. The clocks run first because the checks after them read the leave flag they
// set. The fight itself goes on only while both fighters live, and the tutorial replaces that part
// with rules of its own.
void BattleCore::Update(float fDelta) {
    if (m_eBattleState == BATTLE_STATE::NONE) {
        return;
    }
    // Unlike the battle clock, this one also runs while loading and after the end, and a clock
    // message does not move it.
    m_fLocalTime += fDelta;
    UpdateBattleTime(fDelta);
    // Against the computer, or with the opponent gone silent, this client's own result settles it.
    if (m_eBattleState == BATTLE_STATE::BATTLE_END && !m_bSettled && m_listBattleResult.size() == 1 &&
        (m_bEnemyLeave || m_bAIMode)) {
        SettleResult(m_listBattleResult.front());
    }
    if (m_eBattleState == BATTLE_STATE::BATTLE_END || m_eBattleState == BATTLE_STATE::NONE) {
        return;
    }
    // An opponent that has gone silent does not hold up the loading: one completion is then
    // enough.
    if (m_eBattleState == BATTLE_STATE::BATTLE_LOAD && m_nLoadCompleteCount == 1 && m_bEnemyLeave) {
        ReadyToStart();
    }
    // From a fighter's death until the battle's end is set, no more steps or gauge attacks are
    // proposed.
    if (!Fighting(m_eBattleState) || m_cPlayer.IsDie() || m_cEnemy.IsDie()) {
        return;
    }
    if (m_bTutorial) {
        UpdateTutorial(fDelta);
        return;
    }
    UpdateSteps();
    UpdateGauges(fDelta);
    m_cPlayer.OnUpdate(fDelta);
    m_cEnemy.OnUpdate(fDelta);
    if (PlaysAI()) {
        m_cBattleAI.OnUpdateAI(fDelta);
    }
}

// Runs the battle clock, the opponent's silence and the interval between this client's own clock
// messages. Those messages stop at the end, so the silence timer is no longer restarted, and a
// result that stays alone is settled once the leave time has passed.
void BattleCore::UpdateBattleTime(float fDelta) {
    if (Fighting(m_eBattleState)) {
        m_fBattleTime += fDelta;
    }
    // Against the computer no silence is measured, so the leave flag is not raised there; Update
    // settles a lone result in that mode without it.
    if (!m_bAIMode) {
        m_fEnemyLeaveTimer += fDelta;
        if (m_fEnemyLeaveTimer > GameDefine::m_fEnemyLeaveTime) {
            m_bEnemyLeave = true;
        }
    }
    if (m_eBattleState != BATTLE_STATE::BATTLE_END) {
        m_fBattleTimeSendTimer += fDelta;
        if (m_fBattleTimeSendTimer > GameDefine::m_fBattleSendTime) {
            m_fBattleTimeSendTimer = 0.0f;
            ProtoBattleTime msg;
            msg.set_ftime(m_fBattleTime);
            Send(msg);
        }
    }
}

// Proposes the steps due by this client's clock. At most one of each kind goes out per call, and
// the due time moves on by whole intervals. If the clock jumps two intervals ahead, the second
// step follows on the next call and none is skipped.
void BattleCore::UpdateSteps() {
    if (m_nSPUpSend < GameDefine::m_nSPUPMax && m_fNextSPUpTime <= m_fBattleTime) {
        m_fNextSPUpTime += static_cast<float>(GameDefine::m_nSPUPTime);
        ++m_nSPUpSend;
        ProtoSPUp msg;
        msg.set_nsp(m_nSPUpSend);
        Send(msg);
    }
    if (m_fNextDamageUpTime <= m_fBattleTime) {
        m_fNextDamageUpTime += static_cast<float>(GameDefine::m_nDamageUPTime);
        // A running sum of this client's own proposals. The value in force cannot be used for it,
        // since it changes only when a message comes back and may lag or already hold the other
        // client's step.
        m_fDamageUpSend += GameDefine::m_fDamageUPValue;
        ProtoDamageUp msg;
        msg.set_fdamage(m_fDamageUpSend);
        Send(msg);
    }
}

bool BattleCore::IsActionReady() const {
    return m_eBattleState == BATTLE_STATE::BATTLE_DOING && ReadyToAct(m_cPlayer.GetActionStateType()) &&
           ReadyToAct(m_cEnemy.GetActionStateType());
}

// Reads one bit of the shared seed, chosen by the number of turns both fighters have ended: after
// 70 turns it is bit 6. The bit says whether the lower UID wins. With UIDs 5 and 9 and a set bit,
// the client with 5 in its player's slot gets true and the one with 9 gets false, so both let 5 go
// first.
bool BattleCore::PlayerWinsTie() const {
    const int32_t turns = m_cPlayer.GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END) +
                          m_cEnemy.GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END);
    const bool lowerWins = ((m_nTieSeed >> (static_cast<uint32_t>(turns) % 64u)) & 1u) != 0;
    return (m_cPlayer.GetUID() < m_cEnemy.GetUID()) == lowerWins;
}

// Fills both gauges while neither is full, otherwise asks for the attack of whoever is full.
// Nothing moves while an action plays or a fighter is in any motion but idle or stunned.
void BattleCore::UpdateGauges(float fDelta) {
    if (!IsActionReady()) {
        return;
    }
    const float max = GameDefine::m_fSpeedGaugeMax;
    const bool playerFull = m_cPlayer.GetSpeedGauge() >= max;
    const bool enemyFull = m_cEnemy.GetSpeedGauge() >= max;
    if (!playerFull && !enemyFull) {
        const float fastest =
            std::max(m_cPlayer.GetStat(STAT_TYPE::SPEED), m_cEnemy.GetStat(STAT_TYPE::SPEED));
        // The speed is the divisor below, so without a positive one the gauges stay where they
        // are.
        if (fastest <= 0.0f) {
            return;
        }
        for (Player* fighter : {&m_cPlayer, &m_cEnemy}) {
            // The divisor is the higher speed without buffs, while the growth uses the speed with
            // them. Speeds of 100 and 50 fill 0.77 and 0.385 a second; a buff that doubles the
            // slower one brings it to 0.77 and does not slow the other.
            fighter->SetSpeedGauge(fighter->GetSpeedGauge() +
                                   kGaugeRate / fastest *
                                       (fighter->GetBattleStat(STAT_TYPE::SPEED) * fDelta));
        }
        // A gauge filled here attacks on a later call, after both have grown by the same frame, so
        // the order of the loop gives neither fighter an advantage.
        return;
    }
    if (playerFull && enemyFull) {
        // The fuller gauge goes first; equal gauges by the coin both clients throw alike.
        const float p = m_cPlayer.GetSpeedGauge();
        const float e = m_cEnemy.GetSpeedGauge();
        const bool playerFirst = p > e || (p == e && PlayerWinsTie());
        Player& first = playerFirst ? m_cPlayer : m_cEnemy;
        Player& second = playerFirst ? m_cEnemy : m_cPlayer;
        // Both attacks are asked for in the same frame, and the order of these calls puts the
        // winner's request ahead.
        first.UseNormalAttack();
        second.UseNormalAttack();
        return;
    }
    (playerFull ? m_cPlayer : m_cEnemy).UseNormalAttack();
}

// Takes the place of the steps, the gauge attacks and the computer. Each HoldAt names a point
// where the lesson may stop the battle, and a hold ends the frame there, so what follows does not
// run until it is released.
void BattleCore::UpdateTutorial(float fDelta) {
    m_cEvents.HoldAt(TUTORIAL_STEP::BATTLE_START);
    if (m_cEvents.IsHeld()) {
        return;
    }
    m_cPlayer.OnUpdate(fDelta);
    m_cEnemy.OnUpdate(fDelta);
    if (m_cPlayer.GetSpeedGauge() >= GameDefine::m_fSpeedGaugeMax &&
        m_cEvents.HoldAt(TUTORIAL_STEP::ATTACK_GAUGE_FULL)) {
        return;
    }
    if (!IsActionReady()) {
        return;
    }
    if (m_cEvents.HoldAt(TUTORIAL_STEP::SP_UP)) {
        return;
    }
    // Unscaled, so the gauge explanation shows a full gauge at once; nobody attacks unasked.
    for (Player* fighter : {&m_cPlayer, &m_cEnemy}) {
        fighter->SetSpeedGauge(fighter->GetSpeedGauge() + fighter->GetBattleStat(STAT_TYPE::SPEED) * fDelta);
    }
}

// Lists the battle as pairs of name and text. The names carry the fighter's UID and the lower UID
// comes first, so the lists of two clients can be compared entry by entry although their slots are
// swapped.
std::vector<std::pair<std::string, std::string>> BattleCore::DescribeState() const {
    std::vector<std::pair<std::string, std::string>> fields;
    const auto add = [&fields](std::string name, const FormatArg& value) {
        fields.emplace_back(std::move(name), UtilityClass::ToString(value));
    };
    // Writes each place as ID, grade and level: card 12 of grade 2 at level 5 becomes 12:2:5 and a
    // space. Empty places are written too, so a card in a different place shows up as a
    // difference.
    const auto cards = [](const std::vector<BattleCardInfo>& list) {
        std::string text;
        for (const BattleCardInfo& card : list) {
            text += UtilityClass::StrFormat("{0}:{1}:{2} ", static_cast<int32_t>(card.m_nCardID),
                                            static_cast<int32_t>(card.m_nGrade),
                                            static_cast<int32_t>(card.m_nLevel));
        }
        return text;
    };
    add("state", EnumName(m_eBattleState));
    add("damage_up", static_cast<float>(m_fDamageUp));
    // By actor, not by slot: each client has its own fighter in the player's slot.
    const bool playerFirst = m_cPlayer.GetUID() <= m_cEnemy.GetUID();
    for (const Player* fighter :
         {playerFirst ? &m_cPlayer : &m_cEnemy, playerFirst ? &m_cEnemy : &m_cPlayer}) {
        const std::string who = UtilityClass::StrFormat("fighter{0}.", fighter->GetUID());
        add(who + "hp", fighter->GetHPCur());
        add(who + "shield", fighter->GetShield());
        for (int32_t i = 0; i < ToInt(STAT_TYPE::MAX); ++i) {
            const auto eType = static_cast<STAT_TYPE>(i);
            add(who + "stat." + EnumName(eType), fighter->GetStat(eType));
        }
        add(who + "sp", fighter->GetSP());
        add(who + "sp_up", fighter->GetSPUp());
        std::string buffs;
        // Written in list order without sorting, so the same buffs held in another order give a
        // different text.
        for (const BuffInfo& info : fighter->GetBuff().GetList()) {
            buffs += UtilityClass::StrFormat("{0}:{1}:{2} ", EnumName(info.m_eSkillType),
                                             static_cast<float>(info.m_fValue),
                                             static_cast<int32_t>(info.m_nTurn));
        }
        add(who + "buffs", buffs);
        add(who + "shop", cards(fighter->GetShop()));
        add(who + "inventory", cards(fighter->GetInven()));
        for (int32_t k = ToInt(PACKET_INDEX_TYPE::NORMAL_ATTACK); k < ToInt(PACKET_INDEX_TYPE::MAX); ++k) {
            const auto eKind = static_cast<PACKET_INDEX_TYPE>(k);
            add(who + "applied." + EnumName(eKind), fighter->GetPacketIndexReceive(eKind));
        }
    }
    return fields;
}
