/*
 * Plays whole battles without a screen or a network and reports how they went. Begin builds one
 * client per human side, plus a computer opponent unless it is a friend battle, and Step then runs
 * one Frame after another until the clients have settled a result. Everything sent passes through
 * one in-flight list that is delivered to all sides a frame later in the same order. The delivered
 * messages are also kept, so that Play can replay them into a fresh core and compare its state
 * with the live one.
 */
#include "battle/BattleSimulator.h"

#include <algorithm>
#include <map>

#include "battle/BattleBot.h"
#include "battle/BattleComputer.h"
#include "battle/BattleCore.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "tables/TableManager.h"

namespace {

constexpr int32_t kFirstUID = 1;

// Negative enum values count as rarity 0, so they cannot raise a level cap in the level sums
// below.
int32_t RarityOf(RARITY_TYPE eRarity) {
    return std::max(0, ToInt(eRarity));
}

// Takes what a core sends into a list, and its result.
class Outbox : public BattleEvents {
public:
    // The list may be null, in which case sent messages are dropped; Replay relies on this.
    // Otherwise the list is borrowed and must outlive the outbox.
    explicit Outbox(std::vector<BattleMessage>* pSent, int32_t nUID) : m_pSent(pSent), m_nUID(nUID) {}
    void Send(const BattleMessageBody& body) override {
        if (m_pSent != nullptr) {
            m_pSent->push_back(BattleMessage{m_nUID, body});
        }
    }
    void OnResult(BATTLE_RESULT eResult) override { m_eResult = eResult; }
    void OnResultMismatch() override { m_bMismatch = true; }

    BATTLE_RESULT m_eResult = BATTLE_RESULT::NONE;
    bool m_bMismatch = false;

private:
    std::vector<BattleMessage>* m_pSent;
    int32_t m_nUID;
};

}  // namespace

// One client of the battle: its rules, what it sends, and the bot that taps for its player.
class BattleSimulator::Client {
public:
    // The core is handed a reference to the outbox, so the outbox has to stay declared before it:
    // members are built in declaration order and destroyed in reverse.
    Client(const TableManager& tables, std::vector<BattleMessage>& sent, int32_t nUID)
        : m_cOutbox(&sent, nUID), m_cCore(tables, m_cOutbox) {}

    Outbox m_cOutbox;
    BattleCore m_cCore;
    BattleBot m_cBot;
};

BattleSimulator::BattleSimulator(const TableManager& tables, uint64_t nSeed)
    : m_cTables(tables), m_cRandom(nSeed) {}

BattleSimulator::~BattleSimulator() = default;

const BattleCore& BattleSimulator::GetCore(size_t nClient) const {
    // An index past the last client falls back to the last one, so asking for client 1 in a battle
    // against the computer gives client 0. Clients exist only after Begin.
    return m_arrClient[std::min(nClient, m_nClients - 1)]->m_cCore;
}

ProtoBattleUser BattleSimulator::MakeUser(int32_t nUID) {
    ProtoBattleUser user;
    user.set_nuid(nUID);

    const auto& chars = m_cTables.GetDicChar();
    const TableCharInfo& info =
        (chars.begin() + m_cRandom.Range(0, static_cast<int32_t>(chars.size())))->second;
    const int32_t rarity = RarityOf(info.m_eRarity);
    user.set_ncharid(info.m_nID);
    // Three players in four at the level cap, where the computer opponent always has the same
    // display level: the character win rates are taken between equal levels.
    const int32_t maxLevel = GameDefine::m_nCardMaxLevel - rarity * 2;
    // Each rarity step takes two levels off the cap and adds two to the display level, so a rarity
    // 2 character stops four levels below the cap and still displays exactly the cap.
    user.set_ncharlevel(m_cRandom.Range(0, 4) == 0 ? m_cRandom.RangeInclusive(1, maxLevel) : maxLevel);

    // Eight different cards at levels a player of that character level would have.
    std::vector<int32_t> cards;
    for (const auto& [id, card] : m_cTables.GetDicCard()) {
        if (id != GameDefine::m_nNormalAttackCardID) {
            cards.push_back(id);
        }
    }
    // A picked card is erased from the pool, which keeps the deck free of duplicates; a table with
    // too few cards just gives a shorter deck.
    for (int i = 0; i < GameDefine::m_nCardSlotSettingCount && !cards.empty(); ++i) {
        const auto pick = static_cast<size_t>(m_cRandom.Range(0, static_cast<int32_t>(cards.size())));
        const int32_t id = cards[pick];
        cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(pick));
        const int32_t cardRarity = RarityOf(m_cTables.GetCard(id)->m_eRarity);
        const int32_t display = user.ncharlevel() + rarity * 2;
        user.add_listcardid(id);
        // The card gets the level that shows the same display level as the character, within its
        // own cap. A level 3 character of rarity 2 displays 7, so a rarity 1 card gets level 5; at
        // display 1 the same card would get -1 and is raised to 1.
        user.add_listcardlevel(
            std::clamp(display - cardRarity * 2, 1, GameDefine::m_nCardMaxLevel - cardRarity * 2));
    }
    for (int i = 0; i < GameDefine::m_nCardSlotSettingCount; ++i) {
        // The values index the deck built above, so the draw is bounded by its real size; the same
        // index may come up more than once.
        user.add_listshoprandomindex(m_cRandom.Range(0, user.listcardid_size()));
    }
    user.set_strnickname(m_cTables.GetNickName(m_cRandom));
    const int32_t nClass =
        m_cRandom.RangeInclusive(1, static_cast<int32_t>(GameDefine::m_arrRatingClass.size()));
    const int32_t low = GameDefine::m_arrRatingClass[static_cast<size_t>(nClass - 1)];
    // The rating is drawn between this class's threshold and the next one's; the top class has no
    // next threshold and takes a span of 1000 instead.
    const int32_t high = static_cast<size_t>(nClass) < GameDefine::m_arrRatingClass.size()
                             ? GameDefine::m_arrRatingClass[static_cast<size_t>(nClass)]
                             : low + 1000;
    user.set_nrating(m_cRandom.Range(low, high));
    for (int i = 0; i < 4; ++i) {
        user.add_liststatcollection(0.0f);
    }
    return user;
}

BattleSimulator::Result BattleSimulator::Play() {
    Begin();
    // The frame count bounds the run, so a battle that never settles still returns, with a break
    // recorded below.
    const auto frames = static_cast<int64_t>(kMaxGameTime / kFrameTime);
    for (int64_t i = 0; i < frames && Step(); ++i) {
    }
    const BattleCore& core = GetCore();
    if (m_cResult.m_eResult == BATTLE_RESULT::NONE) {
        AddBreak(m_cResult, "the battle did not end");
    }
    m_cResult.m_fBattleClock = core.GetBattleTime();
    m_cResult.m_cPlayer = Describe(core.GetPlayer());
    m_cResult.m_cEnemy = Describe(core.GetEnemy());
    for (size_t i = 0; i < m_nClients; ++i) {
        m_cResult.m_nRefused += m_arrClient[i]->m_cCore.GetRefusedCount();
    }
    if (m_pComputer) {
        m_cResult.m_nRefused += m_pComputer->GetCore().GetRefusedCount();
    }
    if (m_bReplay) {
        const State live = core.DescribeState();
        // The replay gets only messages that were delivered, not those still in flight, because
        // the live core has not seen the latter either.
        std::vector<std::string> diff =
            Differences(live, Replay(m_cTables, m_listRelayed, kFirstUID, !m_bFriend));
        if (m_bFriend) {
            // In a friend battle the second client's live state must match as well; a name that
            // already differed in the replay is not listed twice.
            for (const std::string& name : Differences(live, m_arrClient[1]->m_cCore.DescribeState())) {
                if (std::find(diff.begin(), diff.end(), name) == diff.end()) {
                    diff.push_back(name);
                }
            }
        }
        m_cResult.m_listReplayDiff = std::move(diff);
    }
    return m_cResult;
}

// Resets the run and draws seeds and users from the one random generator. The order of the draws
// is part of what a seed means: adding or moving one changes every battle that follows.
void BattleSimulator::Begin() {
    m_nClients = m_bFriend ? 2 : 1;
    m_listInFlight.clear();
    m_listRelayed.clear();
    m_bStarted = false;
    m_cResult = Result{};
    for (size_t i = 0; i < m_nClients; ++i) {
        const int32_t uid = kFirstUID + static_cast<int32_t>(i);
        m_arrClient[i] = std::make_unique<Client>(m_cTables, m_listInFlight, uid);
        BattleCore& core = m_arrClient[i]->m_cCore;
        core.Seed(m_cRandom.NextBits());
        core.SetMyUID(uid);
        core.SetBattleType(m_bFriend ? BATTLE_TYPE::FRIEND : BATTLE_TYPE::RATING);
        core.SetAIMode(!m_bFriend);
    }
    // A second loop, so that all clients exist before the first user is announced.
    for (size_t i = 0; i < m_nClients; ++i) {
        const ProtoBattleUser user = MakeUser(kFirstUID + static_cast<int32_t>(i));
        BattleCore& core = m_arrClient[i]->m_cCore;
        core.Send(user);
        if (i == 0) {
            m_cResult.m_nClass = UtilityClass::GetClass(user.nrating());
        }
    }
    // Against the computer it plays as a client of its own, as the services host plays it.
    m_pComputer = m_bFriend
                      ? nullptr
                      : std::make_unique<BattleComputer>(m_cTables, kFirstUID + 1, m_cRandom.NextBits());
}

// A client counts as settled with either a result or a mismatch, so a disagreement also ends the
// battle. The computer opponent is not waited for.
bool BattleSimulator::Settled() const {
    for (size_t i = 0; i < m_nClients; ++i) {
        if (m_arrClient[i]->m_cOutbox.m_eResult == BATTLE_RESULT::NONE &&
            !m_arrClient[i]->m_cOutbox.m_bMismatch) {
            return false;
        }
    }
    return true;
}

bool BattleSimulator::Step() {
    Frame();
    const BATTLE_STATE eState = GetCore().GetBattleState();
    // The flag stays set once the fight has been seen running, so later state changes cannot clear
    // it and an outcome is accepted only after a real start.
    m_bStarted = m_bStarted || eState == BATTLE_STATE::BATTLE_DOING;
    CheckInvariants(m_cResult);
    if (m_bStarted && Settled()) {
        m_cResult.m_eResult = m_arrClient[0]->m_cOutbox.m_eResult;
        if (m_arrClient[0]->m_cOutbox.m_bMismatch || (m_bFriend && m_arrClient[1]->m_cOutbox.m_bMismatch)) {
            AddBreak(m_cResult, "the two results differ");
        }
        return false;
    }
    return true;
}

void BattleSimulator::Frame() {
    // The relay returns last frame's messages to every client, the sender included, in one order.
    std::vector<BattleMessage> delivered;
    // Swapping empties the in-flight list before anyone acts, so whatever is sent during this
    // frame waits for the next one.
    delivered.swap(m_listInFlight);
    for (const BattleMessage& message : delivered) {
        for (size_t i = 0; i < m_nClients; ++i) {
            m_arrClient[i]->m_cCore.Receive(message);
        }
        if (m_pComputer) {
            m_pComputer->Receive(message);
        }
    }
    m_listRelayed.insert(m_listRelayed.end(), delivered.begin(), delivered.end());
    const auto delta = static_cast<float>(kFrameTime);
    for (size_t i = 0; i < m_nClients; ++i) {
        Client& client = *m_arrClient[i];
        // Messages are applied first, then time advances, and the bot taps last, on the state the
        // player has at the end of the frame.
        client.m_cCore.Dispatch();
        client.m_cCore.Update(delta);
        client.m_cBot.OnUpdate(client.m_cCore.GetPlayer(), delta);
    }
    if (m_pComputer) {
        m_pComputer->Update(delta);
        for (BattleMessageBody& body : m_pComputer->TakeSent()) {
            // The computer's messages are taken out and stamped with its UID here, and so come
            // after those the clients sent this frame.
            m_listInFlight.push_back(BattleMessage{m_pComputer->GetUID(), std::move(body)});
        }
    }
}

// Feeds the recorded messages to a new core in rejoin mode, as that player's client, and returns
// the state it reaches.
BattleSimulator::State BattleSimulator::Replay(const TableManager& tables,
                                               const std::vector<BattleMessage>& listMessage, int32_t nUID,
                                               bool bAIMode) {
    Outbox discard(nullptr, nUID);
    BattleCore core(tables, discard);
    core.SetMyUID(nUID);
    core.SetAIMode(bAIMode);
    core.SetReJoin(true);
    // The replay may run the clock up to the last one the room carried.
    float clock = 0.0f;
    for (const BattleMessage& message : listMessage) {
        if (const auto* time = std::get_if<ProtoBattleTime>(&message.m_cBody)) {
            // Keeps the highest clock rather than the last one: times of 10, 12 and 11 give a
            // ceiling of 12. It must be set before Dispatch.
            clock = std::max(clock, time->ftime());
        }
        core.Receive(message);
    }
    core.SetClockCeiling(clock);
    core.Dispatch();
    return core.DescribeState();
}

// Names whose values differ or that only one side has. With HP 5, SP 2 against HP 5, SP 3, Gold 1
// the result is SP, Gold: matched names leave the map, so what remains exists only in the second
// state.
std::vector<std::string> BattleSimulator::Differences(const State& a, const State& b) {
    std::map<std::string, std::string> other(b.begin(), b.end());
    std::vector<std::string> names;
    for (const auto& [name, value] : a) {
        const auto found = other.find(name);
        if (found == other.end() || found->second != value) {
            names.push_back(name);
        }
        if (found != other.end()) {
            other.erase(found);
        }
    }
    for (const auto& [name, value] : other) {
        names.push_back(name);
    }
    return names;
}

BattleSimulator::Fighter BattleSimulator::Describe(const Player& fighter) const {
    const TableCharInfo* info = m_cTables.GetChar(fighter.GetCharID());
    Fighter described;
    described.m_nCharID = fighter.GetCharID();
    // Level plus two per rarity step, with the level taken as at least 1: level 5 at rarity 2
    // displays 9. A character missing from the table adds nothing for rarity.
    described.m_nDisplayLevel =
        std::max(1, fighter.GetCharLevel()) + (info ? RarityOf(info->m_eRarity) * 2 : 0);
    described.m_nTurns = fighter.GetPacketIndexReceive(PACKET_INDEX_TYPE::TURN_END);
    described.m_nCards = fighter.GetPacketIndexReceive(PACKET_INDEX_TYPE::STAT) +
                         fighter.GetPacketIndexReceive(PACKET_INDEX_TYPE::BUFF) +
                         fighter.GetPacketIndexReceive(PACKET_INDEX_TYPE::ACTION);
    return described;
}

// Each text is kept once, since a broken rule would otherwise be reported again on every frame it
// lasts.
void BattleSimulator::AddBreak(Result& result, const std::string& what) {
    if (std::find(result.m_listBreak.begin(), result.m_listBreak.end(), what) == result.m_listBreak.end()) {
        result.m_listBreak.push_back(what);
    }
}

void BattleSimulator::CheckInvariants(Result& result) {
    const BattleCore& core = GetCore();
    const BATTLE_STATE eState = core.GetBattleState();
    // The rules are checked only while the fight runs; in other states the fighters' values are
    // not judged.
    if (eState != BATTLE_STATE::BATTLE_DOING && eState != BATTLE_STATE::BATTLE_ACTION) {
        return;
    }
    for (const Player* fighter : {&core.GetPlayer(), &core.GetEnemy()}) {
        const std::string who = fighter == &core.GetPlayer() ? "player" : "enemy";
        if (fighter->GetHPCur() > fighter->GetStat(STAT_TYPE::HP)) {
            AddBreak(result, who + " HP above its maximum");
        }
        if (fighter->GetHPCur() < 0.0f) {
            AddBreak(result, who + " HP below zero");
        }
        if (fighter->GetSP() < 0) {
            AddBreak(result, who + " SP below zero");
        }
        // Every applied normal attack ends exactly one turn: a second application would end two.
        if (fighter->GetPacketIndexSend(PACKET_INDEX_TYPE::TURN_END) >
            fighter->GetPacketIndexReceive(PACKET_INDEX_TYPE::NORMAL_ATTACK)) {
            AddBreak(result, who + " normal attack applied twice");
        }
        if (ActionState::IsSkillState(fighter->GetActionStateType()) && fighter->IsStun()) {
            AddBreak(result, who + " started a card use while stunned");
        }
        for (const auto* list : {&fighter->GetInven(), &fighter->GetCardHave()}) {
            for (const BattleCardInfo& card : *list) {
                if (card.m_nGrade > 3) {
                    AddBreak(result, who + " card above grade 3");
                }
            }
        }
    }
}
