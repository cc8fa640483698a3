/*
 * Checks how the lobby picks, shows and levels up characters, driving the real UI objects by hand.
 * A test first puts levels, pieces and gold into the user state, directly or through the stored
 * document, then opens or resets the page and presses buttons by their path in the object tree.
 * Frames are stepped explicitly, because the outcome of a press is read after they have run.
 * Results are then compared in the user state, in the shown texts and in the writes and operations
 * that m_cStore has recorded.
 */
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "lobby_ui/Slot_Char.h"
#include "lobby_ui/UILobbyBattle.h"
#include "lobby_ui/UILobbyChar.h"
#include "lobby_ui/UIPopupCharInfo.h"
#include "platform/engine/LogCapture.h"

namespace {

// The characters in table order: 40001 40002 41001 41002 42001 42002 43001 43002.
class LobbyCharTest : public LobbyTest {
protected:
    // Ownership is expressed through the level alone: listed characters get level 1 and the rest
    // level 0. The loop covers the whole dictionary, so nothing owned from an earlier setup is
    // left over.
    static void Own(const std::vector<int32_t>& owned) {
        for (const auto& [id, ch] : user().GetUserCharDic()) {
            ch->m_nLevel = std::find(owned.begin(), owned.end(), id) != owned.end() ? 1 : 0;
        }
    }
    static UserChar& Char(int32_t id) { return *user().GetUserCharID(id); }
    // LoadChar comes first because OnClickInfo takes no id and opens the popup for the character
    // the page shows. The result can be null, so callers assert on it before use.
    static UIPopupCharInfo* OpenInfo(int32_t id) {
        UILobbyChar* page = lobby().GetLobbyChar();
        page->LoadChar(id);
        page->OnClickInfo();
        return page->GetPopupCharInfo();
    }
    // The writes of the user document since the test began.
    std::vector<DocMap> UserWrites() const {
        // Fields are kept per write, in order, so a test can check both that nothing was written
        // and what was.
        std::vector<DocMap> writes;
        for (const auto& [path, fields] : m_cStore.m_listWrite) {
            if (path == "User/" + std::string(kUID)) {
                writes.push_back(fields);
            }
        }
        return writes;
    }
};

// One step through the character list: the owned ids, the start, the direction and the id the step
// must land on.
struct StepCase {
    const char* name;
    std::vector<int32_t> owned;
    int32_t from;
    bool previous;
    int32_t expected;
};

// GoogleTest finds this overload by argument type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class LobbyCharStepTest : public LobbyCharTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(LobbyCharStepTest, NextAndPreviousSkipUnownedAndWrap) {
    const StepCase& c = GetParam();
    Own(c.owned);
    // With 40001, 41001 and 43002 owned, a step forward from 40001 passes 40002 and lands on
    // 41001, while a step back from 43002 passes five unowned ids to reach 41001. With a single
    // owned character the search comes round to its start.
    EXPECT_EQ(UILobbyBattle::GetNextOwnedCharID(c.from, c.previous), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LobbyCharStepTest,
    ::testing::Values(StepCase{"NextSkipsUnowned", {40001, 41001, 43002}, 40001, false, 41001},
                      StepCase{"NextWrapsToTheFirst", {40001, 41001, 43002}, 43002, false, 40001},
                      StepCase{"PreviousWrapsToTheLast", {40001, 41001, 43002}, 40001, true, 43002},
                      StepCase{"PreviousSkipsUnowned", {40001, 41001, 43002}, 43002, true, 41001},
                      StepCase{"OneOwnedStays", {40002}, 40002, false, 40002}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyCharTest, ChoosingAnOwnedCharacterChangesTheBattlePageAndTheNextFighter) {
    Own({40001, 41002});
    // The reset follows Own so that the page and the slots are built from the new ownership.
    lobby().Reset();
    GameObject* page = lobby().GetLobbyBattle()->gameObject();
    Press(page, "Char/Change/BtnNext");
    EXPECT_EQ(static_cast<int32_t>(data().m_nCharID), 41002);
    EXPECT_TRUE(data().m_bUserModify) << "the choice goes with the next periodic save";
    ASSERT_NE(lobby().GetLobbyBattle()->GetCharObject(), nullptr);
    EXPECT_EQ(lobby().GetLobbyBattle()->GetCharObject()->name(), "Chr_Bruno_Lobby");
    EXPECT_EQ(TextAt(page, "Char/Chr_Name/Text"), TextOf(41002));
    // The message for the battle must carry the same id as the page, or the player would fight
    // with another character than the one shown.
    EXPECT_EQ(user().MakeProtoBattleUser().ncharid(), 41002);
    EXPECT_EQ(lobby().GetLobbyChar()->GetShowCharID(), 41002);
}

TEST_F(LobbyCharTest, ALockedCharacterIsShownButNotChosen) {
    Own({40001});
    lobby().Reset();
    const auto& slots = lobby().GetLobbyChar()->GetSlotChars();
    // The size check stops the test before slots[3] is read; index 3 is 41002 in table order.
    ASSERT_EQ(slots.size(), user().GetUserCharDic().size());
    Slot_Char* locked = slots[3];  // 41002
    EXPECT_TRUE(locked->gameObject()->Find("Image/Lock")->activeSelf());
    locked->gameObject()->GetComponent<Button>()->Press();
    // The shown id and the chosen id are separate: pressing a locked slot moves the first to 41002
    // and leaves the second at 40001.
    EXPECT_EQ(lobby().GetLobbyChar()->GetShowCharID(), 41002);
    EXPECT_EQ(static_cast<int32_t>(data().m_nCharID), 40001);
    EXPECT_EQ(TextAt(lobby().GetLobbyBattle()->gameObject(), "Char/Chr_Name/Text"), TextOf(40001));
}

// The state before a refused level-up, and in text the table id of the message expected for it.
struct RefusalCase {
    const char* name;
    int32_t level;
    int64_t pieces;
    int64_t gold;
    int text;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class LobbyCharRefusalTest : public LobbyCharTest, public ::testing::WithParamInterface<RefusalCase> {};

// 40001 is common: display level = level; level 1 needs 2 pieces and 20 gold.
TEST_P(LobbyCharRefusalTest, RefusedLevelUpSaysWhyAndChangesNothing) {
    const RefusalCase& c = GetParam();
    Char(40001).m_nLevel = c.level;
    Char(40001).m_nQuantity = c.pieces;
    data().m_nGold = c.gold;
    UIPopupCharInfo* popup = OpenInfo(40001);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->gameObject()->Find("BottomInfo/BtnUpgrade/Dimmed")->activeSelf());
    Press(popup->gameObject(), "BottomInfo/BtnUpgrade");
    // The frames give a message time to appear and a mistaken change time to arrive before the
    // state is compared.
    Frames(3);
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(c.text)});
    EXPECT_EQ(Char(40001).m_nLevel.Get(), c.level);
    EXPECT_EQ(Char(40001).m_nQuantity.Get(), c.pieces);
    EXPECT_EQ(data().m_nGold.Get(), c.gold);
    EXPECT_TRUE(UserWrites().empty());
}

// Each case breaks one condition and meets the others. 500 pieces and 100000 gold rule out cost at
// level 13, one piece is one short of two, and 19 gold is one short of 20 with exactly enough
// pieces.
INSTANTIATE_TEST_SUITE_P(Refusals, LobbyCharRefusalTest,
                         ::testing::Values(RefusalCase{"AtDisplayLevel13", 13, 500, 100000, 84},
                                           RefusalCase{"TooFewPieces", 1, 1, 100000, 82},
                                           RefusalCase{"TooLittleGold", 1, 2, 19, 50}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LobbyCharTest, AtTheTopLevelThePopupShowsNoStepAndLogsNoError) {
    // The stored level trails the display level by a fixed amount per grade: 13 + 0, 11 + 2, 9 + 4
    // and 7 + 6 all give 13.
    const struct {
        const char* name;
        int32_t id;
        int32_t level;  // the stored level of display level 13
    } cases[] = {
        {"common", 40001, 13},
        {"rare", 41001, 11},
        {"epic", 42001, 9},
        {"legend", 43001, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Char(c.id).m_nLevel = c.level;
        Char(c.id).m_nQuantity = 500;
        data().m_nGold = 100000;
        // Capturing starts before the popup opens, so errors logged while it fills its fields
        // count too, and each round has a capture of its own.
        LogCapture log;
        UIPopupCharInfo* popup = OpenInfo(c.id);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Char(c.id).m_nDisplayLevel(), GameDefine::m_nCardMaxLevel);
        EXPECT_EQ(TextAt(popup->gameObject(), "BottomInfo/BtnUpgrade/TextGold"), "-");
        EXPECT_TRUE(popup->gameObject()->Find("BottomInfo/BtnUpgrade/Dimmed")->activeSelf());
        Press(popup->gameObject(), "BottomInfo/BtnUpgrade");
        Frames(3);
        ASSERT_FALSE(ShownMessages().empty());
        // The last message is compared rather than the whole list, since earlier rounds have shown
        // theirs in the same lobby.
        EXPECT_EQ(ShownMessages().back(), TextOf(84)) << "the top-level message";
        EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{});
    }
}

TEST_F(LobbyCharTest, ALevelUpIsTheHostsWithTheLevelPiecesAndGold) {
    // 40002 is a bystander: its entry must come through the level-up of 40001 unchanged.
    SetStored(DocMap{{"Char", DocMap{{"40001", DocMap{{"Level", 1}, {"Quantity", 5}}},
                                     {"40002", DocMap{{"Level", 3}, {"Quantity", 4}}}}},
                     {"UserData", DocMap{{"Gold", 100}}}});
    // Dropping what was recorded so far makes the count of one below belong to the button press.
    m_cStore.m_listOperation.clear();
    UIPopupCharInfo* popup = OpenInfo(40001);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->gameObject()->Find("BottomInfo/BtnUpgrade/Dimmed")->activeSelf());
    Press(popup->gameObject(), "BottomInfo/BtnUpgrade");
    Frames(5);
    EXPECT_TRUE(ShownMessages().empty());
    // The step costs 2 pieces and 20 gold: 5 - 2 leaves 3 and 100 - 20 leaves 80.
    EXPECT_EQ(Char(40001).m_nLevel.Get(), 2);
    EXPECT_EQ(Char(40001).m_nQuantity.Get(), 3);
    EXPECT_EQ(data().m_nGold.Get(), 80);

    EXPECT_TRUE(UserWrites().empty()) << "the game writes none of it";
    ASSERT_EQ(m_cStore.m_listOperation.size(), 1u);
    EXPECT_EQ(m_cStore.m_listOperation[0].level_up_char().char_id(), 40001);
    const DocMap& chars = *UserDocument().Find("Char")->If<DocMap>();
    // Whole maps are compared, so a missing or an extra field in an entry fails as well.
    EXPECT_EQ(*chars.Find("40001"), DocValue(DocMap{{"Level", 2}, {"Quantity", 3}}));
    EXPECT_EQ(*chars.Find("40002"), DocValue(DocMap{{"Level", 3}, {"Quantity", 4}}));
    EXPECT_EQ(*UserDocument().Find("UserData")->If<DocMap>()->Find("Gold"), DocValue(80));

    UIPopupBase* result = UIManager::Instance().GetPopup(UIPOPUP_TYPE::LevelUP);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->gameObject()->activeSelf());
    EXPECT_EQ(TextAt(result->gameObject(), "TextLevel"), "Level 2");

    // The page and the still open popup show the new state.
    EXPECT_EQ(TextAt(lobby().GetLobbyChar()->gameObject(), "Mid/EXP/Num"), "2");
    // The price is now that of the step from level 2, which shows that the popup was refreshed
    // without being reopened.
    EXPECT_EQ(TextAt(popup->gameObject(), "BottomInfo/BtnUpgrade/TextGold"), "50");
}

TEST_F(LobbyCharTest, TheBackKeyClosesTheTypeBubbleBeforeThePopup) {
    UIPopupCharInfo* popup = OpenInfo(40001);
    ASSERT_NE(popup, nullptr);
    Press(popup->gameObject(), "CardInfo/Type");
    GameObject* bubble = popup->gameObject()->Find("PopupTypeDesc");
    EXPECT_TRUE(bubble->activeSelf());
    // BeginFrame on both sides confines the key to one frame, so the second Escape below counts as
    // a new press and each press closes one layer.
    Input::BeginFrame();
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    Input::BeginFrame();
    EXPECT_FALSE(bubble->activeSelf());
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    Input::BeginFrame();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

}  // namespace
