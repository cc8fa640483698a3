// The host's replica of each battle room: what the rules could not have produced is refused before
// anyone sees it, a client that keeps sending such messages or leaves the fight loses it, and an
// honest battle is refused nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BattleRoomFixture.h"
#include "LogLines.h"
#include "battle/BattleMessageCodec.h"
#include "battle/BattleSimulator.h"
#include "frame/GameDefine.h"

namespace sv = sparkduel::services;

namespace {

// Goes into the host's options before each test. A battle with one or two refused messages
// therefore still plays on, and the third loses it for the sender.
constexpr int32_t kRefusedToLose = 3;
constexpr int32_t kNormalAttack = GameDefine::m_nNormalAttackCardID * 100 + 10;

class BattleRefereeTest : public BattleRoomFixture {
protected:
    // The limit is written before the base set-up runs, so that anything created there from
    // hostOptions already sees it. Setting it afterwards could leave the host on its default.
    void SetUp() override {
        hostOptions.refusedBattleMessages = kRefusedToLose;
        BattleRoomFixture::SetUp();
    }

    // Whether `fighter` received an event with exactly these bytes.
    static bool Received(const Fighter& fighter, const BattleMessageBody& body) {
        const std::string bytes = std::visit([](const auto& m) { return m.SerializeAsString(); }, body);
        for (const RealtimeEvent& event : fighter.player->events) {
            // Event codes are the variant's index plus one, so alternative 0 travels as code 1.
            // The code has to match as well as the bytes, because serialized protobuf carries no
            // type name and two message types can yield the same bytes.
            if (event.Code == body.index() + 1 &&
                std::string(event.CustomData.begin(), event.CustomData.end()) == bytes) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(BattleRefereeTest, AnHonestBattleIsRefusedNothing) {
    // The seed names the room and the players as well as driving the battle, so the second battle
    // shares neither with the first.
    for (const uint64_t seed : {11u, 12u}) {
        SCOPED_TRACE(seed);
        const std::string room = "honest-" + std::to_string(seed);
        Fighter a = Join("a" + room);
        Fighter b = Join("b" + room);
        Meet(room, a, &b);
        StartBattle(room, BATTLE_TYPE::FRIEND, {&a, &b}, seed);
        ASSERT_TRUE(PlayToTheEnd({&a, &b}));
        EXPECT_FALSE(a.bot->Mismatch());
        EXPECT_EQ(0, a.bot->Core().GetRefusedCount());
        EXPECT_EQ(0, b.bot->Core().GetRefusedCount());
        EXPECT_EQ(0u, Refusals());
        // Each client holds the result from its own side, so equal values would mean that both
        // claim the same outcome.
        EXPECT_NE(a.bot->Result(), b.bot->Result());
    }
    // Against the host's computer, to the end.
    Fighter a = Join("a-honest-computer");
    // A null second fighter leaves the seat to the host's computer, so only one client is played
    // from here on.
    Meet("honest-computer", a, nullptr);
    StartBattle("honest-computer", BATTLE_TYPE::RATING, {&a}, 13);
    ASSERT_TRUE(PlayToTheEnd({&a}));
    EXPECT_FALSE(a.bot->Mismatch());
    EXPECT_EQ(0, a.bot->Core().GetRefusedCount());
    EXPECT_EQ(0u, Refusals());
    EXPECT_EQ(0u, CountLines(log, "the computer's own message refused"));
}

// Each case injects one message into a running battle of its own. A single refusal stays below
// kRefusedToLose, so the battle must go on to its natural end and be settled as if nothing had
// been sent.
TEST_F(BattleRefereeTest, AForgedMessageIsRefusedBeforeTheOtherClientSeesItAndGainsNothing) {
    using Forge = std::function<BattleMessageBody(int32_t self, int32_t other)>;
    const struct {
        const char* name;
        Forge forge;
    } cases[] = {
        {"an outcome of no use in flight",
         [](int32_t self, int32_t other) -> BattleMessageBody {
             // Claims that a normal attack numbered 900 has already landed, with -99999 against
             // the other fighter, although no such use was announced before it.
             ProtoApplyCard outcome;
             outcome.mutable_cusecard()->set_nuid(self);
             outcome.mutable_cusecard()->set_nskillvalue(kNormalAttack);
             outcome.mutable_cusecard()->set_npacketindex(900);
             ProtoClassApplyCardInfo* hit = outcome.add_listapplyinfo();
             hit->set_nbit(other);
             hit->set_fvalue(-99999.0f);
             return outcome;
         }},
        {"a turn end that follows no turn",
         [](int32_t self, int32_t) -> BattleMessageBody {
             ProtoTurnEnd end;
             end.set_nuid(self);
             end.set_npacketindex(900);
             return end;
         }},
        {"a card use out of sequence",
         [](int32_t self, int32_t) -> BattleMessageBody {
             ProtoUseCard use;
             use.set_nuid(self);
             use.set_nskillvalue(kNormalAttack);
             use.set_npacketindex(900);
             return use;
         }},
        {"the other's card",
         [](int32_t, int32_t other) -> BattleMessageBody {
             // The sender is a but the body names b, so the message has to be judged by who sent
             // it and not just by the id it carries.
             ProtoUseCard use;
             use.set_nuid(other);
             use.set_nskillvalue(1001 * 10 + 1);
             use.set_npacketindex(900);
             return use;
         }},
        {"a result that claims the win",
         [](int32_t self, int32_t other) -> BattleMessageBody {
             ProtoBattleResult result;
             result.set_nwinuid(self);
             result.set_nloseuid(other);
             return result;
         }},
        {"a clock far ahead",
         [](int32_t, int32_t) -> BattleMessageBody {
             // The battle has run for about five seconds when this claims 600.
             ProtoBattleTime time;
             time.set_ftime(600.0f);
             return time;
         }},
    };
    // Incremented before use, so the rooms run from forged-21 to forged-26 and each battle is
    // seeded with the number in its room's name.
    uint64_t seed = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string room = "forged-" + std::to_string(++seed);
        Fighter a = Join("a" + room);
        Fighter b = Join("b" + room);
        Meet(room, a, &b);
        StartBattle(room, BATTLE_TYPE::RATING, {&a, &b}, seed);
        ASSERT_TRUE(PlayFor(5.0f, {&a, &b}));
        const BattleMessageBody forged = c.forge(a.actor(), b.actor());
        RaiseMessage(a, forged);
        // Both clients keep playing during the wait. The count must be exactly one: a second
        // refusal logged in the same step would keep the condition from ever holding.
        ASSERT_TRUE(PlayUntil([&] { return CountLines(log, "raise event refused (-14)") == 1; }, {&a, &b}));
        // The target is the current battle time plus one, for example 6.2 when the clock reads
        // 5.2. This extra play gives a relayed message time to arrive. Without it the two checks
        // below could pass merely because they ran too early.
        ASSERT_TRUE(PlayFor(a.bot->Core().GetBattleTime() + 1.0f, {&a, &b}));
        EXPECT_FALSE(Received(b, forged));
        EXPECT_FALSE(Received(a, forged));
        ASSERT_TRUE(PlayToTheEnd({&a, &b}));
        // Neither client saw it, so both played on to the same end, which is the one settled.
        EXPECT_EQ(0, a.bot->Core().GetRefusedCount());
        EXPECT_EQ(0, b.bot->Core().GetRefusedCount());
        EXPECT_FALSE(a.bot->Mismatch() || b.bot->Mismatch());
        ASSERT_TRUE(Settled(a, {&a, &b}));
        ASSERT_TRUE(Settled(b, {&a, &b}));
        // Compares what each client worked out for itself with what the host stored, so a
        // settlement that disagreed with the fight as played would show here.
        EXPECT_EQ(a.bot->Result(), Record(a.client).m_cBattle.m_eResult);
        EXPECT_EQ(b.bot->Result(), Record(b.client).m_cBattle.m_eResult);
        // The next case waits for a count of exactly one, so lines left over from this case would
        // make that wait fail.
        log.Clear();
    }
}

// The opening steps are done by hand instead of through StartBattle, because a must announce a
// made-up fighter in place of a proper one.
TEST_F(BattleRefereeTest, AFighterTheTablesDoNotAllowIsNotRelayedAndTheBattleDoesNotStart) {
    Fighter a = Join("a");
    Fighter b = Join("b");
    Meet("duel", a, &b);
    for (Fighter* fighter : {&a, &b}) {
        ASSERT_EQ(sv::OK,
                  Operate(fighter->client, BeginBattle("duel", BATTLE_TYPE::RATING, false)).return_code());
    }
    // Only b gets a bot. The one fighter announced for a is then the raw message sent below.
    MakeBot(b, false, 30);
    // The drawn fighter passes through StoreFighter first, and what that returns is announced, so
    // b's side is in order and the refusal can only concern a.
    b.bot->Announce(StoreFighter(b, BattleSimulator(tables(), 30).MakeUser(b.actor())));
    ProtoBattleUser forged;
    forged.set_nuid(a.actor());
    forged.set_ncharid(999999);
    RaiseMessage(a, forged);
    ASSERT_TRUE(PlayUntil([&] { return Refusals() > 0; }, {&a, &b}));
    // That something never arrives cannot be waited for directly, so a fixed stretch is let pass
    // instead: the condition is counted on each check and turns true on the 301st.
    int frames = 0;
    ASSERT_TRUE(PlayUntil([&] { return ++frames > 300; }, {&b}));
    EXPECT_FALSE(Received(b, forged));
    EXPECT_EQ(BATTLE_STATE::NONE, b.bot->Core().GetBattleState()) << "one fighter is all b knows";
}

// Here the fighters are valid in themselves and differ from the stored record in a single respect.
// Each case changes one field and names the word the host's log must give for it.
TEST_F(BattleRefereeTest, AFighterThatIsNotTheStoredOneIsNotRelayedAndTheBattleDoesNotStart) {
    using Forge = std::function<void(ProtoBattleUser & user, const TableManager& tables)>;
    const struct {
        const char* name;
        Forge forge;
        const char* differs;
    } cases[] = {
        {"a higher card level",
         [](ProtoBattleUser& user, const TableManager&) {
             user.set_listcardlevel(0, user.listcardlevel(0) + 1);
         },
         "card levels"},
        {"a card not in the chosen deck",
         [](ProtoBattleUser& user, const TableManager& tables) {
             // Takes the first card in the tables that is neither the normal attack nor already in
             // the deck, and puts it in slot 0. The card itself exists, so only the comparison
             // with the stored deck can reject it. If none were found the fighter would stay
             // honest and the wait for a refusal would fail.
             for (const auto& [id, card] : tables.GetDicCard()) {
                 const auto& ids = user.listcardid();
                 if (id != GameDefine::m_nNormalAttackCardID &&
                     std::find(ids.begin(), ids.end(), id) == ids.end()) {
                     user.set_listcardid(0, id);
                     return;
                 }
             }
         },
         "cards"},
        {"another character",
         [](ProtoBattleUser& user, const TableManager& tables) {
             // Any other character from the tables will do: it is a real one, just not the one
             // stored.
             for (const auto& [id, character] : tables.GetDicChar()) {
                 if (id != user.ncharid()) {
                     user.set_ncharid(id);
                     return;
                 }
             }
         },
         "character"},
        {"a larger collection bonus",
         [](ProtoBattleUser& user, const TableManager&) {
             user.set_liststatcollection(0, user.liststatcollection(0) + 1.0f);
         },
         "collection bonus"},
        {"another rating",
         [](ProtoBattleUser& user, const TableManager&) { user.set_nrating(user.nrating() + 500); },
         "rating"},
    };
    uint64_t seed = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string room = "fighter-" + std::to_string(++seed);
        Fighter a = Join("a" + room);
        Fighter b = Join("b" + room);
        Meet(room, a, &b);
        BattleSimulator draw(tables(), seed);
        // Stored first and altered afterwards. The record keeps the honest fighter while the
        // message carries the change; forging before storing would make the two agree and leave
        // nothing to refuse.
        ProtoBattleUser forged = StoreFighter(a, draw.MakeUser(a.actor()));
        const ProtoBattleUser honest = StoreFighter(b, draw.MakeUser(b.actor()));
        c.forge(forged, tables());
        MakeBot(b, false, seed);
        b.bot->Announce(honest);
        RaiseMessage(a, forged);
        // The host logs the refusal once, and answers its sender once the record is read.
        const std::string logged = "raise event refused (-14): Battle message dropped: ProtoBattleUser";
        const std::string told = "the services host answered request";
        ASSERT_TRUE(
            PlayUntil([&] { return CountLines(log, logged) == 1 && CountLines(log, told) == 1; }, {&a, &b}));
        // The colon before and the space after pin the whole name, so "cards" is not satisfied by
        // a line about "card levels".
        EXPECT_GE(CountLines(log, std::string(": ") + c.differs + " "), 1u) << "what differs is named";
        int frames = 0;
        // Besides letting a relayed message arrive, these frames give a repeated log line time to
        // appear, which is why both counts are taken again below.
        ASSERT_TRUE(PlayUntil([&] { return ++frames > 300; }, {&a, &b}));
        EXPECT_FALSE(Received(b, forged));
        EXPECT_TRUE(Received(a, honest)) << "the honest fighter went on once its record was read";
        EXPECT_EQ(BATTLE_STATE::NONE, b.bot->Core().GetBattleState()) << "one fighter is all b knows";
        EXPECT_EQ(1u, CountLines(log, logged)) << "logged once";
        EXPECT_EQ(1u, CountLines(log, told)) << "told once";
        log.Clear();
    }
}

// Two ways to forfeit with the same outcome: b wins at once, and both records are settled even
// though a may no longer be in the room.
TEST_F(BattleRefereeTest, AClientThatKeepsSendingRefusedMessagesOrLeavesTheFightLosesIt) {
    const struct {
        const char* name;
        bool leave;
    } cases[] = {{"refused messages", false}, {"leaving the room", true}};
    uint64_t seed = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string room = "lost-" + std::to_string(++seed);
        Fighter a = Join("a" + room);
        Fighter b = Join("b" + room);
        Meet(room, a, &b);
        StartBattle(room, BATTLE_TYPE::RATING, {&a, &b}, seed);
        ASSERT_TRUE(PlayFor(5.0f, {&a, &b}));
        if (c.leave) {
            // Zero is the success code. From here on a is outside the room and is not expected to
            // hear a result, so its own bot is only checked in the other case.
            ASSERT_EQ(0, Await(*a.player, RealtimeOperation::LeaveRoom,
                               [&] { return a.player->realtime->OpLeaveRoom(false); }));
        } else {
            // Sends exactly the number that loses the battle, with indexes 900, 901 and 902, so no
            // message is a copy of the one before.
            for (int i = 0; i < kRefusedToLose; ++i) {
                ProtoTurnEnd end;
                end.set_nuid(a.actor());
                end.set_npacketindex(900 + i);
                RaiseMessage(a, end);
            }
        }
        ASSERT_TRUE(PlayUntil([&] { return b.bot->Result() != BATTLE_RESULT::NONE; }, {&a, &b}));
        EXPECT_EQ(BATTLE_RESULT::WIN, b.bot->Result());
        if (!c.leave) {
            ASSERT_TRUE(PlayUntil([&] { return a.bot->Result() != BATTLE_RESULT::NONE; }, {&a, &b}));
            EXPECT_EQ(BATTLE_RESULT::LOSE, a.bot->Result()) << "told as for its own give-up";
        }
        ASSERT_TRUE(Settled(a, {&a, &b}));
        ASSERT_TRUE(Settled(b, {&a, &b}));
        EXPECT_EQ(BATTLE_RESULT::LOSE, Record(a.client).m_cBattle.m_eResult);
        EXPECT_EQ(BATTLE_RESULT::WIN, Record(b.client).m_cBattle.m_eResult);
        // The forfeit is logged a single time per battle, whichever way it came about.
        EXPECT_EQ(1u, CountLines(log, "; it gives up"));
        log.Clear();
    }
}

TEST_F(BattleRefereeTest, TheHostPlaysTheComputerAndAClientCanNeitherPlayItsCardsNorBringItsOwn) {
    Fighter a = Join("a-computer");
    SetUserData(a.client, {{"Rating", 1000}});
    Meet("computer", a, nullptr);
    StartBattle("computer", BATTLE_TYPE::RATING, {&a}, 21);
    // Read before the fight is lost, as the baseline for the rating comparison at the end.
    const int32_t rating = Record(a.client).m_nRating;
    PlayPaced(12.0f, {&a});
    const ::Player& enemy = a.bot->Core().GetEnemy();
    const int32_t computer = enemy.GetUID();
    ASSERT_NE(a.actor(), computer);
    // The fight must still be open here. Had it already ended, the give-up further down would
    // decide nothing.
    ASSERT_NE(BATTLE_STATE::BATTLE_END, a.bot->Core().GetBattleState());
    ASSERT_GT(a.bot->Core().GetBattleTime(), 5.0f) << "the fight is on";

    // The client sent nothing for the computer: what it announced and played came from its own actor.
    size_t played = 0;
    for (const RealtimeEvent& event : a.player->events) {
        BattleMessageCodec::Fault fault = BattleMessageCodec::Fault::NONE;
        const std::optional<BattleMessage> message = BattleMessageCodec::Decode(
            event.Code, event.Sender, event.CustomData.data(), event.CustomData.size(), &fault);
        // Events that do not decode as battle messages are passed over, not counted as failures.
        if (!message) {
            continue;
        }
        // Normal attacks are left out, so the count below shows that real cards were played. The
        // id in the body and the event's sender must both be the computer's.
        if (const auto* use = std::get_if<ProtoUseCard>(&message->m_cBody);
            use && use->nuid() == computer && use->nskillvalue() != kNormalAttack) {
            EXPECT_EQ(computer, event.Sender);
            ++played;
        }
        if (std::holds_alternative<ProtoTableAICardID>(message->m_cBody)) {
            EXPECT_EQ(computer, event.Sender);
        }
    }
    EXPECT_GT(played, 0u) << "the computer plays its cards on the host";
    // Taken before the two messages below, which are meant to be refused.
    EXPECT_EQ(0u, Refusals());

    // A card of the computer's played by the client, and a computer of the client's own: refused, unseen.
    BattleCardInfo card = enemy.GetCardHave().front();
    card.m_nGrade = 1;
    ProtoUseCard use;
    use.set_nuid(computer);
    use.set_nskillvalue(card.GetSkillID() * 10);
    use.set_npacketindex(900);
    RaiseMessage(a, use);
    ProtoTableAICardID deckRow;
    deckRow.set_naicardid(1);
    RaiseMessage(a, deckRow);
    // Each message has its own reason in the log, and both must appear. Two refusals are still one
    // short of kRefusedToLose, so the battle stays open; a third message of this kind here would
    // lose it before the give-up does.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return CountLines(log, "whom actor " + std::to_string(a.actor()) + " does not play") > 0 &&
                   CountLines(log, "the host plays the computer opponent of a rating battle") > 0;
        },
        {a.player.get()}));
    EXPECT_FALSE(Received(a, use));
    EXPECT_FALSE(Received(a, deckRow));

    // The host's result is the client's: a give-up loses, against the player's own rating.
    RaiseMessage(a, ProtoBattleGiveUP());
    ASSERT_TRUE(PlayUntil([&] { return a.bot->Result() != BATTLE_RESULT::NONE; }, {&a}));
    EXPECT_EQ(BATTLE_RESULT::LOSE, a.bot->Result());
    ASSERT_TRUE(Settled(a, {&a}));
    const PlayerRecord record = Record(a.client);
    EXPECT_EQ(BATTLE_RESULT::LOSE, record.m_cBattle.m_eResult);
    EXPECT_LT(record.m_nRating, rating);
    EXPECT_EQ(0u, CountLines(log, "the computer's own message refused"));
}

}  // namespace
