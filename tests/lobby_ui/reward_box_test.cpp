/*
 * Builds two reward widgets from their lobby prefabs under the popup layer and checks what they
 * show. The box tests share one order of calls: Reset picks the model and puts the box in IDLE,
 * OpenBoxAni takes the callback and starts in OPEN_READY, then either passing frames or SkipBoxAni
 * bring it to OPENED. A local counter captured by the callback proves that it runs exactly once on
 * either path. The last test feeds rewards to the goods widget and checks which variant, name and
 * amount come up.
 */
#include <string>

#include "lobby_ui/RewardBox.h"
#include "lobby_ui/Slot_Goods_Set.h"
#include "lobby_ui_fixture.h"
#include "platform/ui/Resources.h"
#include "tables/TableRewardInfo.h"

namespace {

class RewardBoxTest : public LobbyUiTest {
protected:
    // Gives null when the prefab cannot be instantiated or carries no RewardBox, so each caller
    // asserts the result before using it.
    RewardBox* MakeBox() {
        GameObject* object =
            Resources::Instantiate("UI/Prefab/Lobby/Widget/RewardBox", ui().GetPopupParent());
        return object != nullptr ? object->GetComponent<RewardBox>() : nullptr;
    }
    // A model that cannot be found counts as hidden, so an expected true also proves that the
    // child exists under that name.
    static bool Shown(RewardBox* box, const char* model) {
        GameObject* found = box->gameObject()->Find(model);
        return found != nullptr && found->activeSelf();
    }
};

TEST_F(RewardBoxTest, ResetShowsTheModelOfTheRarityAlone) {
    RewardBox* box = MakeBox();
    ASSERT_NE(box, nullptr);
    const struct {
        const char* name;
        RARITY_TYPE rarity;
        const char* model;
    } cases[] = {{"common", RARITY_TYPE::COMMON, "Box_Normal"},
                 {"rare", RARITY_TYPE::RARE, "Box_Rare"},
                 {"epic", RARITY_TYPE::EPIC, "Box_Unique"}};
    // One box goes through all the rarities, so every Reset after the first must also hide the
    // model of the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->Reset(c.rarity);
        for (const char* model : {"Box_Normal", "Box_Rare", "Box_Unique"}) {
            EXPECT_EQ(Shown(box, model), std::string(model) == c.model) << model;
        }
        EXPECT_EQ(box->GetAniState(), REWARD_BOX_ANI_STATE::IDLE);
    }
}

TEST_F(RewardBoxTest, OpeningPlaysThroughToOpenedAndCallsBackOnce) {
    RewardBox* box = MakeBox();
    ASSERT_NE(box, nullptr);
    box->Reset(RARITY_TYPE::RARE);
    Frames(2);
    int opened = 0;
    box->OpenBoxAni([&opened] { ++opened; });
    EXPECT_EQ(box->GetAniState(), REWARD_BOX_ANI_STATE::OPEN_READY);
    bool sawOpen = false;
    // The limit of 300 frames turns an animation that never finishes into a failed expectation
    // instead of an endless loop.
    for (int i = 0; i < 300 && box->GetAniState() != REWARD_BOX_ANI_STATE::OPENED; ++i) {
        Frames(1);
        // OPEN is only a passing state, so it is looked for after every single frame.
        sawOpen = sawOpen || box->GetAniState() == REWARD_BOX_ANI_STATE::OPEN;
        EXPECT_EQ(opened, box->GetAniState() == REWARD_BOX_ANI_STATE::OPENED ? 1 : 0)
            << "the callback waits for the open box";
    }
    EXPECT_TRUE(sawOpen) << "the lid bursts open between the shake and the open box";
    EXPECT_EQ(box->GetAniState(), REWARD_BOX_ANI_STATE::OPENED);
    EXPECT_EQ(opened, 1);
    Frames(120);
    box->SkipBoxAni();
    EXPECT_EQ(opened, 1) << "neither the looping open box nor a late skip call back again";
}

TEST_F(RewardBoxTest, SkipJumpsToTheOpenedBoxAtOnce) {
    RewardBox* box = MakeBox();
    ASSERT_NE(box, nullptr);
    box->Reset(RARITY_TYPE::EPIC);
    int opened = 0;
    box->OpenBoxAni([&opened] { ++opened; });
    // Three frames in, the animation is still under way, so the skip has something to cut short.
    Frames(3);
    box->SkipBoxAni();
    EXPECT_EQ(box->GetAniState(), REWARD_BOX_ANI_STATE::OPENED);
    EXPECT_EQ(opened, 1);
    Frames(120);
    EXPECT_EQ(opened, 1);
}

// The reward displays of the popups pick their variant by the reward's type and show its amount.
TEST_F(RewardBoxTest, RewardDisplayShowsTheVariantAndAmount) {
    GameObject* object =
        Resources::Instantiate("UI/Prefab/Lobby/Widget/Slot_Goods_Set", ui().GetPopupParent());
    ASSERT_NE(object, nullptr);
    auto* goods = object->GetComponent<Slot_Goods_Set>();
    // A reward lists its type, an id or rarity, the least and the greatest amount. For puzzle
    // pieces the rarity selects the name: 0 gives text 7 and 2 gives text 9.
    const struct {
        const char* name;
        TableRewardInfo reward;
        const char* variant;
        std::string label;
    } cases[] = {
        {"gold", {REWARD_TYPE::GOLD, 0, 250, 250, 0}, "EtcImage", TextOf(37)},
        {"crystals", {REWARD_TYPE::CRYSTAL, 0, 30, 30, 0}, "EtcImage", TextOf(36)},
        {"common pieces", {REWARD_TYPE::PUZZLE_RARITY, 0, 4, 4, 0}, "EtcImage", TextOf(7)},
        {"epic pieces", {REWARD_TYPE::PUZZLE_RARITY, 2, 4, 4, 0}, "EtcImage", TextOf(9)},
        {"card pieces", {REWARD_TYPE::CARD_PUZZLE_ID, 20001, 6, 6, 0}, "CardImage", TextOf(20001)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        goods->ResetReward(c.reward);
        for (const char* variant : {"CardImage", "ChrImage", "EtcImage"}) {
            EXPECT_EQ(object->Find(variant)->activeSelf(), std::string(variant) == c.variant) << variant;
        }
        GameObject* shown = object->Find(c.variant);
        EXPECT_EQ(shown->Find("Image/TextName")->GetComponent<Text>()->text, c.label);
        EXPECT_EQ(shown->Find("Image/Price/Text")->GetComponent<Text>()->text,
                  std::to_string(c.reward.m_nMax));
        EXPECT_TRUE(shown->Find("Image/Price")->activeSelf());
    }
}

}  // namespace
