// Whole battles against the computer opponent played by taps alone, through the automation
// channel as a test bot plays the game: buying, merging, playing and rerolling cards, an emoticon,
// and a give-up; the result screen leads back to the lobby with the rating and gold of the result.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "BattleUiFixture.h"
#include "frame/EnumInfo.h"
#include "frame/GameDefine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Automation.h"

namespace {

// Game time runs four times as fast as the frames, so a battle of minutes takes seconds.
constexpr float kTimeScale = 4.0f;
constexpr int kMaxFrames = 60 * 60 * 4;
constexpr int32_t kStartRating = 1000;
constexpr int32_t kStartGold = 100;

}  // namespace

class BattleByTapsTest : public BattleUiTest {
protected:
    std::optional<Automation> channel;
    std::vector<nlohmann::json> answers;
    int taps = 0;
    std::set<std::string> tapped;
    // A merged card (grade 2 or 3) was played.
    bool playedMerged = false;

    void SetUp() override {
        BattleUiTest::SetUp();
        channel.emplace([this](const std::string& line) { answers.push_back(nlohmann::json::parse(line)); });
        channel->SetUiRoot([] { return UIManager::Instance().GetUIParent()->parent(); });
        Automation::GameState state;
        state.scene = [] { return EnumName(GameManager::Instance().GetGameScene()); };
        state.battleState = [] { return EnumName(BattleManager::Instance().GetBattleState()); };
        state.pool = [] { return ObjectManager::Instance().gameObject(); };
        state.uid = [] { return std::string(); };
        for (const auto& member : EnumInfo<GAME_SCENE>::members) {
            state.scenes.emplace_back(member.name);
        }
        channel->SetGameState(std::move(state));
        channel->Install();
        UserData& user = UserManager::Instance().GetUserData();
        user.m_nRating = kStartRating;
        user.m_nGold = kStartGold;
        user.m_nGoldenKey = 0;
        battle.SetAIMode(true);
        battle.SetBattleType(BATTLE_TYPE::RATING);
    }
    void TearDown() override {
        channel.reset();
        Time::SetTimeScale(1.0f);
        BattleUiTest::TearDown();
    }

    // One command line, answered within a few frames.
    nlohmann::json Command(const std::string& line) {
        const size_t before = answers.size();
        channel->Submit(line);
        for (int i = 0; i < 10 && answers.size() == before; ++i) {
            Frame();
        }
        return answers.size() > before ? answers.back()
                                       : nlohmann::json{{"ok", false}, {"error", "no answer"}};
    }
    bool Tap(const std::string& path) {
        const nlohmann::json answer = Command("tap " + path);
        if (answer.value("ok", false)) {
            ++taps;
            tapped.insert(path);
        }
        return answer.value("ok", false);
    }
    bool Shown(const std::string& path) { return Command("active " + path).value("active", false); }

    void StartAgainstTheComputer() {
        const ProtoBattleUser user = MakeUser(kMe);
        room.Raise(kMe, PhotonData_ProtoBattleUser(user));
        battle.SendBattleUserAI(user, false);
        ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING, 600));
        Time::SetTimeScale(kTimeScale);
    }

    // One move of the bot: play a card when the fighter stands ready, else buy what it can take,
    // else reroll a shop it cannot use.
    void PlayOneMove() {
        Player& player = battle.GetPlayer();
        const std::string slot = "UIParent/UIBattle/{0}/Slot{1}/BtnItem";
        for (int i = 0; i < UIBattle::kSlotCount; ++i) {
            if (player.GetInven()[i].m_nGrade >= 2 && !player.GetInven()[i].IsEmpty() &&
                player.GetActionStateType() == ACTION_STATE::IDLE) {
                playedMerged = Tap(UtilityClass::StrFormat(slot, "Inven", i + 1)) || playedMerged;
                return;
            }
        }
        for (int i = 0; i < UIBattle::kSlotCount; ++i) {
            if (!player.GetShop()[i].IsEmpty() && !Card(BATTLE_CARD_UI_TYPE::SHOP, i).IsDimmed()) {
                Tap(UtilityClass::StrFormat(slot, "Shop", i + 1));
                return;
            }
        }
        for (int i = 0; i < UIBattle::kSlotCount; ++i) {
            if (!player.GetInven()[i].IsEmpty() && player.GetActionStateType() == ACTION_STATE::IDLE) {
                Tap(UtilityClass::StrFormat(slot, "Inven", i + 1));
                return;
            }
        }
        if (player.GetSP() >= 1) {
            Tap("UIParent/UIBattle/Shop/BtnReset");
        }
    }

    // Moves until a fighter falls; the result, or NONE when the battle did not end in time.
    BATTLE_RESULT PlayToTheEnd() {
        for (int frames = 0; frames < kMaxFrames; frames += 4) {
            const BATTLE_STATE eState = battle.GetBattleState();
            if (eState == BATTLE_STATE::BATTLE_END || eState == BATTLE_STATE::NONE) {
                return battle.GetPlayer().IsDie() ? BATTLE_RESULT::LOSE : BATTLE_RESULT::WIN;
            }
            PlayOneMove();
            Frames(4);
        }
        return BATTLE_RESULT::NONE;
    }

    // Frames until the result screen is up, then its OK; false when the battle did not end. The
    // player has no golden key, so a won box stays shut and OK leaves at once.
    bool LeaveThroughTheResult() {
        // The end is settled once the room has returned the result.
        for (int i = 0; i < 60 && battle.GetBattleState() != BATTLE_STATE::NONE; ++i) {
            Frame();
        }
        const bool win = battle.GetLastOutcome().m_eResult == BATTLE_RESULT::WIN;
        const std::string ok =
            std::string("UIParent/UIBattle/") + (win ? "UIResult_Win" : "UIResult_Lose") + "/BtnOK";
        for (int i = 0; i < 600 && !Shown(ok); ++i) {
            Frame();
        }
        return Tap(ok) && GameManager::Instance().GetGameScene() == GAME_SCENE::LOBBY;
    }

    // The battle ended with that result. With no account signed in there is no host to settle it:
    // the rating and gold stay (the host's settlement is the economy's and the host's to test).
    void ExpectResultOf(BATTLE_RESULT eResult) {
        const BattleManager::Outcome& outcome = battle.GetLastOutcome();
        ASSERT_EQ(outcome.m_eResult, eResult);
        EXPECT_EQ(outcome.m_nRatingChange, 0);
        const UserData& user = UserManager::Instance().GetUserData();
        EXPECT_EQ(static_cast<int32_t>(user.m_nRating), kStartRating);
        EXPECT_EQ(static_cast<int32_t>(user.m_nGold), kStartGold);
    }
};

TEST_F(BattleByTapsTest, RatingBattleAgainstTheComputerIsPlayedToItsEndByTaps) {
    StartAgainstTheComputer();
    ASSERT_TRUE(Tap("UIParent/UIBattle/Battle/BattleUI/Emoticon/EmoticonOn"));
    ASSERT_TRUE(Tap("UIParent/UIBattle/Battle/BattleUI/Emoticon/EmoticonOff/1/Emoticon_1"));
    EXPECT_TRUE(screen().GetUIPlayer(PLAYER_TYPE::PLAYER).GetEmoticon()->activeSelf());
    EXPECT_EQ(Raised<ProtoEmotion>(PhotonDataType::ProtoEmotion).size(), 1U);
    const int32_t sp = battle.GetPlayer().GetSP();
    ASSERT_GE(sp, 1);
    ASSERT_TRUE(Tap("UIParent/UIBattle/Shop/BtnReset"));
    Frame();  // the reroll is paid when the room returns it
    EXPECT_EQ(battle.GetPlayer().GetSP(), sp - 1);
    EXPECT_EQ(Raised<ProtoResetShop>(PhotonDataType::ProtoResetShop).size(), 1U);
    const BATTLE_RESULT eResult = PlayToTheEnd();
    ASSERT_NE(eResult, BATTLE_RESULT::NONE) << "the battle did not end";
    ASSERT_TRUE(LeaveThroughTheResult());
    ExpectResultOf(eResult);
    // Every kind of move was made by a tap: buying (and merging), playing and rerolling.
    EXPECT_GT(taps, 20);
    bool bought = false;
    bool played = false;
    for (const std::string& path : tapped) {
        bought = bought || path.find("/Shop/Slot") != std::string::npos;
        played = played || path.find("/Inven/Slot") != std::string::npos;
    }
    EXPECT_TRUE(bought);
    EXPECT_TRUE(played);
    EXPECT_TRUE(playedMerged);
    EXPECT_FALSE(Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard).empty());
}

TEST_F(BattleByTapsTest, GivingUpByTapsLosesTheRatingBattle) {
    StartAgainstTheComputer();
    ASSERT_TRUE(Tap("UIParent/UIBattle/Battle/BattleUI/BtnGiveUp"));
    ASSERT_TRUE(Tap("PopupParent/UIPopupConfirm/YesNo/BtnYes"));
    ASSERT_TRUE(LeaveThroughTheResult());
    ExpectResultOf(BATTLE_RESULT::LOSE);
}

// A client that drops out mid-battle and comes back replays the room's messages behind the rejoin
// background, without a floating text, and plays on to a result.
TEST_F(BattleByTapsTest, ARejoinedBattleReplaysQuietlyAndPlaysOnToAResult) {
    StartAgainstTheComputer();
    for (int i = 0; i < 150 && battle.GetBattleState() != BATTLE_STATE::BATTLE_END; ++i) {
        PlayOneMove();
        Frames(4);
    }
    ASSERT_NE(battle.GetBattleState(), BATTLE_STATE::BATTLE_END) << "over before the drop";
    const float clock = battle.GetBattleTime();

    // The client is gone for a while; the room keeps its messages and lets it back in.
    PhotonManager::Instance().Reset();
    battle.Reset();
    Time::SetTimeScale(1.0f);
    Frames(60);
    battle.EnterReJoin();
    room.Join(kMe);
    bool sawRejoinBackground = false;
    int replayFrames = 0;
    for (; replayFrames < 2000 && battle.GetReJoin(); ++replayFrames) {
        Frame();
        if (UIBattleLoading* loading = battle.GetUIBattleLoading()) {
            sawRejoinBackground =
                sawRejoinBackground || (loading->gameObject()->Find("Background/Bg2")->activeSelf() &&
                                        !loading->gameObject()->Find("Background/Bg")->activeSelf());
        }
        EXPECT_EQ(ShownDamageTexts(PLAYER_TYPE::PLAYER) + ShownDamageTexts(PLAYER_TYPE::ENEMY), 0)
            << "frame " << replayFrames << " of the replay";
    }
    ASSERT_FALSE(battle.GetReJoin()) << "the replay did not end";
    EXPECT_TRUE(sawRejoinBackground);
    // The rejoin screen stays up a moment after a quick replay, then goes.
    int shownAfter = 0;
    for (; shownAfter < 120 && battle.GetUIBattleLoading() != nullptr; ++shownAfter) {
        Frame();
    }
    EXPECT_EQ(battle.GetUIBattleLoading(), nullptr);
    EXPECT_LE(shownAfter, 60);
    // The clock goes on from the last one the room carried (each client sends its own every 2 s).
    EXPECT_GE(battle.GetBattleTime(), clock - GameDefine::m_fBattleSendTime);

    Time::SetTimeScale(kTimeScale);
    const BATTLE_RESULT eResult = PlayToTheEnd();
    ASSERT_NE(eResult, BATTLE_RESULT::NONE) << "the battle did not end after the rejoin";
    ASSERT_TRUE(LeaveThroughTheResult());
    EXPECT_EQ(battle.GetLastOutcome().m_eResult, eResult);
}
