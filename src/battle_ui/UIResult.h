#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/ui/IShowcase.h"
#include "services.pb.h"
#include "tables/TableRewardInfo.h"

class Button;
class GameObject;
class RewardBox;
class Slot_Goods_Set;
class Text;
class UILobbyUserGoods;

// The win or lose screen at the end of a battle: the rating with this battle's change, the gold
// won, the friend-battle note, and after a won rating battle the reward box, opened with a golden
// key, 50 crystals or an advertisement. OK leaves the battle for the lobby. An element that the
// template lacks is skipped everywhere.
class UIResult : public Component, public IShowcase {
public:
    static constexpr int32_t kRewardCount = 2;

    void Awake() override;
    // A won rating battle with its box open, or a lost one, by template.
    void Showcase() override;

    // Fills and shows the screen for the battle just ended.
    void Reset(BATTLE_RESULT eResult, int64_t nRatingChange, int32_t nGold);

    void OnClickOK();
    void OnClickCrystal();
    void OnClickAD();
    void OnClickSkip();

    bool GetExit() const { return m_bExit; }
    bool GetRewardDone() const { return m_bRewardDone; }
    // The rewards of the opened box as the host granted them; empty before.
    const std::vector<TableRewardInfo>& GetRewards() const { return m_listReward; }

private:
    // Pays for the box as the player chose and shows what the host rolled.
    Routine OpenReward(sparkduel::services::BoxPayment ePayment);
    void ShowRewards();
    // The box stands open: the rewards and the way out.
    void ShowOpened();
    void SetOKLabel();

    GameObject* m_goTitle = nullptr;
    Text* m_textTitle = nullptr;
    GameObject* m_goItem = nullptr;
    std::array<Slot_Goods_Set*, kRewardCount> m_arrGoods{};
    RewardBox* m_cRewardBox = nullptr;
    GameObject* m_goSkip = nullptr;
    UILobbyUserGoods* m_cUserGoods = nullptr;
    Text* m_textScore = nullptr;
    Text* m_textGold = nullptr;
    Text* m_textFriendBattle = nullptr;
    Button* m_btnCrystal = nullptr;
    Text* m_textCrystal = nullptr;
    Button* m_btnAD = nullptr;
    Text* m_textAD = nullptr;
    Text* m_textADCount = nullptr;
    Button* m_btnOK = nullptr;
    Text* m_textOK = nullptr;
    GameObject* m_goGoldenKey = nullptr;

    bool m_bExit = true;
    bool m_bRewardDone = true;
    std::vector<TableRewardInfo> m_listReward;
};
