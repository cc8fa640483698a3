/*
 * Fills the screen after a battle with title, score and gold, and after a rated win lets the
 * player open a reward box with a golden key, crystals or an ad. Reset picks the state from the
 * result, battle type and key count and keeps it in two flags: m_bExit makes the OK button leave
 * instead of open, m_bRewardDone says no box is left to open. The three payments meet in
 * OpenReward, which waits for DBManager, fills the reward slots and starts the box animation.
 * ShowOpened then reveals the slots and brings the OK button back.
 */
#include "battle_ui/UIResult.h"

#include <string>

#include "account/AdmobManager.h"
#include "account/DBManager.h"
#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "economy/EconomyRules.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/RewardBox.h"
#include "lobby_ui/Slot_Goods_Set.h"
#include "lobby_ui/UILobbyUserGoods.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIParts.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace sv = sparkduel::services;

namespace {
// The title by outcome: victory, defeat, draw.
constexpr int32_t kTextWin = 2;
constexpr int32_t kTextLose = 3;
constexpr int32_t kTextDraw = 4;
// The OK button reads one of these two, chosen by m_bExit in SetOKLabel.
constexpr int32_t kTextOpen = 44;
constexpr int32_t kTextLeave = 45;
constexpr int32_t kTextAD = 46;
constexpr int32_t kTextCrystal = 47;
// Popup texts for a payment that cannot be made: too few crystals, no key, no ad left.
constexpr int32_t kTextNoCrystal = 49;
constexpr int32_t kTextNoGoldenKey = 71;
constexpr int32_t kTextNoAD = 72;
constexpr int32_t kTextFriendBattle = 124;

// The showcase's battle: a win of 26 points and the gold of the class it reached.
constexpr int64_t kSampleWinChange = 26;
// Carries its own minus sign, because Reset prints a loss without adding one.
constexpr int64_t kSampleLoseChange = -18;
constexpr int32_t kSampleWinGold = 26;
constexpr int32_t kSampleLoseGold = 5;
constexpr int32_t kSamplePieceCard = 21001;
constexpr int32_t kSamplePieces = 3;
constexpr int32_t kSampleGold = 148;

std::string Label(int32_t id) {
    return TableManager::Instance().GetText(id);
}
}  // namespace

void UIResult::Awake() {
    GameObject* root = gameObject();
    m_goTitle = root->Find("Title");
    m_textTitle = FindOptional<Text>(root, "Title/Text");
    m_goItem = root->Find("Result/Item");
    // The slot objects are numbered from one, so i = 0 looks up "Result/Item/GoodsLimit1".
    for (int32_t i = 0; i < kRewardCount; ++i) {
        auto*& goods = m_arrGoods[static_cast<size_t>(i)];
        goods = FindOptional<Slot_Goods_Set>(
            root, UtilityClass::StrFormat("{0}{1}", "Result/Item/GoodsLimit", i + 1));
        if (goods != nullptr) {
            // The slots only display what was won, so their own buttons are switched off.
            goods->SetButtonEnable(false);
        }
    }
    m_cRewardBox = FindOptional<RewardBox>(root, "Result/RewardBox");
    m_goSkip = root->Find("btnSkip");
    if (GameObject* goods = root->Find("UILobbyUserGoods")) {
        m_cUserGoods = goods->AddComponent<UILobbyUserGoods>();
    }
    m_textScore = FindOptional<Text>(root, "Result/Score/Text");
    m_textGold = FindOptional<Text>(root, "Result/Gold/Text");
    m_textFriendBattle = FindOptional<Text>(root, "Result/TextFriendBattle");
    m_btnCrystal = FindOptional<Button>(root, "BtnCrystal");
    m_textCrystal = FindOptional<Text>(root, "BtnCrystal/Text");
    m_btnAD = FindOptional<Button>(root, "BtnAD");
    m_textAD = FindOptional<Text>(root, "BtnAD/Text");
    m_textADCount = FindOptional<Text>(root, "BtnAD/TextCount");
    m_btnOK = FindOptional<Button>(root, "BtnOK");
    m_textOK = FindOptional<Text>(root, "BtnOK/Text");
    m_goGoldenKey = root->Find("BtnOK/GoldenKey");

    const std::pair<Button*, void (UIResult::*)()> buttons[] = {{m_btnOK, &UIResult::OnClickOK},
                                                                {m_btnCrystal, &UIResult::OnClickCrystal},
                                                                {m_btnAD, &UIResult::OnClickAD}};
    // A button the screen does not have is skipped; its handler is then never bound.
    for (const auto& [button, action] : buttons) {
        if (button != nullptr) {
            // Copied by name: clang before 16 cannot capture a structured binding itself.
            button->onClick.AddListener([this, action = action] { (this->*action)(); });
        }
    }
    if (auto* skip = FindOptional<Button>(root, "btnSkip")) {
        skip->onClick.AddListener([this] { OnClickSkip(); });
    }
}

// Prepares the screen for one battle and must run before its buttons are of use. The defaults are
// a plain exit with no box; only a rated win changes them.
void UIResult::Reset(BATTLE_RESULT eResult, int64_t nRatingChange, int32_t nGold) {
    gameObject()->SetActive(true);
    if (m_cUserGoods != nullptr) {
        m_cUserGoods->Reset();
    }
    UIParts::Show(m_goTitle, true);
    UIParts::SetText(m_textTitle, Label(eResult == BATTLE_RESULT::WIN    ? kTextWin
                                        : eResult == BATTLE_RESULT::LOSE ? kTextLose
                                                                         : kTextDraw));
    // OpenReward hides this button, so a screen used again has to show it anew.
    UIParts::Show(m_btnOK, true);
    m_bExit = true;
    m_bRewardDone = true;
    m_listReward.clear();

    const UserData& user = UserManager::Instance().GetUserData();
    const int32_t nRating = user.m_nRating;
    const bool bWin = eResult == BATTLE_RESULT::WIN;
    // Hiding m_goItem matters beyond looks: ShowOpened takes an active m_goItem as a box already
    // opened and would return at once.
    const auto hideBox = [this] {
        UIParts::Show(m_btnCrystal, false);
        UIParts::Show(m_btnAD, false);
        UIParts::Show(m_goItem, false);
        UIParts::Show(m_goSkip, false);
    };
    if (BattleManager::Instance().GetBattleType() != BATTLE_TYPE::RATING) {
        UIParts::Show(m_textFriendBattle, true);
        UIParts::SetText(m_textFriendBattle, Label(kTextFriendBattle));
        // Only rated battles print a change: a rating of 1200 reads "1200(-)" here, as it does for
        // a rated draw below.
        UIParts::SetText(m_textScore, UtilityClass::StrFormat("{0}(-)", nRating));
        if (bWin) {
            hideBox();
            UIParts::Show(m_cRewardBox, false);
            UIParts::Show(m_goGoldenKey, false);
        }
    } else {
        UIParts::Show(m_textFriendBattle, false);
        if (bWin) {
            hideBox();
            UIParts::Show(m_goGoldenKey, true);
            // From here the box can be opened, until OpenReward sets the flag again.
            m_bRewardDone = false;
            if (m_cRewardBox != nullptr) {
                UIParts::Show(m_cRewardBox, true);
                m_cRewardBox->Reset(RARITY_TYPE::RARE);
            }
            // The plus sign is part of the pattern, so 1226 with a change of 26 reads "1226(+26)".
            // A loss brings its own sign: 1182 with -18 reads "1182(-18)".
            UIParts::SetText(m_textScore, UtilityClass::StrFormat("{0}(+{1})", nRating, nRatingChange));
            UIParts::SetText(m_textAD, Label(kTextAD));
            UIParts::SetText(m_textADCount, UtilityClass::StrFormat(
                                                "{0}/{1}", static_cast<int32_t>(user.m_nBattleRewardADCount),
                                                GameDefine::m_nBattleRewardADCount));
            UIParts::SetText(m_textCrystal, Label(kTextCrystal));
            // Without a key, crystals and the ad are offered and the OK button leaves, giving up
            // the box. With a key both offers stay hidden and the OK button opens the box.
            if (user.m_nGoldenKey <= 0) {
                UIParts::Show(m_btnCrystal, true);
                UIParts::Show(m_btnAD, true);
                UIParts::Show(m_goGoldenKey, false);
            } else {
                m_bExit = false;
            }
        } else if (eResult == BATTLE_RESULT::LOSE) {
            UIParts::SetText(m_textScore, UtilityClass::StrFormat("{0}({1})", nRating, nRatingChange));
        } else {
            UIParts::SetText(m_textScore, UtilityClass::StrFormat("{0}(-)", nRating));
        }
    }
    UIParts::SetText(m_textGold, std::to_string(nGold));
    // Comes last because the branches above settle m_bExit.
    SetOKLabel();
}

void UIResult::SetOKLabel() {
    UIParts::SetText(m_textOK, Label(m_bExit ? kTextLeave : kTextOpen));
}

void UIResult::OnClickOK() {
    if (m_bExit) {
        BattleManager::Instance().ExitBattle();
        gameObject()->SetActive(false);
        return;
    }
    // Reset saw a key when it cleared m_bExit, but the count is read again at the moment of the
    // tap.
    if (UserManager::Instance().GetUserData().m_nGoldenKey <= 0) {
        UIManager::Instance().ShowPopupOK(Label(kTextNoGoldenKey), nullptr);
        return;
    }
    StartCoroutine(OpenReward(sv::BOX_PAYMENT_KEY));
}

void UIResult::OnClickCrystal() {
    if (m_bRewardDone) {
        return;
    }
    // A balance equal to the price is enough.
    if (UserManager::Instance().GetUserData().m_nCrystal < EconomyRules::kBoxCrystalPrice) {
        UIManager::Instance().ShowPopupOK(Label(kTextNoCrystal), nullptr);
        return;
    }
    StartCoroutine(OpenReward(sv::BOX_PAYMENT_CRYSTAL));
}

void UIResult::OnClickAD() {
    if (m_bRewardDone) {
        return;
    }
    if (UserManager::Instance().GetUserData().m_nBattleRewardADCount <= 0) {
        UIManager::Instance().ShowPopupOK(Label(kTextNoAD), nullptr);
        return;
    }
    // The screen may have been left, or the box opened otherwise, before the reward came.
    AdmobManager::Instance().Show([ref = GameObjectRef(gameObject())] {
        if (GameObject* screen = ref.get()) {
            if (auto* result = screen->GetComponent<UIResult>(); result != nullptr && screen->activeSelf()) {
                result->StartCoroutine(result->OpenReward(sv::BOX_PAYMENT_ADVERTISEMENT));
            }
        }
    });
}

void UIResult::OnClickSkip() {
    if (m_cRewardBox != nullptr) {
        m_cRewardBox->SkipBoxAni();
    }
}

// Runs as a coroutine: it locks the screen, waits for the host's answer, then shows the rewards.
Routine UIResult::OpenReward(sv::BoxPayment ePayment) {
    // Opened once, however many ways were tried.
    if (m_bRewardDone) {
        co_return;
    }
    // Set before the wait below, so a second tap or an ad reward arriving meanwhile ends at the
    // check above.
    m_bRewardDone = true;
    // When ShowOpened brings the OK button back, it leaves the battle.
    m_bExit = true;
    SetOKLabel();
    UIParts::Show(m_btnOK, false);
    UIParts::Show(m_btnCrystal, false);
    UIParts::Show(m_btnAD, false);
    UIParts::Show(m_goGoldenKey, false);
    // The host takes what pays for the box and rolls what it gives; refused, the box does not
    // open (the restart popup is on its way).
    const CloudOperation opened = co_await DBManager::Instance().OpenBattleBox(ePayment);
    if (!opened.ok()) {
        co_return;
    }
    UIParts::Show(m_goSkip, true);
    m_listReward = opened.rewards;
    // The slots are filled while m_goItem is still hidden, so they are ready whenever the
    // animation ends or is skipped.
    ShowRewards();
    if (m_cRewardBox != nullptr) {
        m_cRewardBox->OpenBoxAni([this] { ShowOpened(); });
    } else {
        ShowOpened();
    }
}

// Rewards go to the slots in order: with two rewards the first two slots show and any later one is
// hidden.
void UIResult::ShowRewards() {
    for (size_t i = 0; i < m_arrGoods.size(); ++i) {
        Slot_Goods_Set* goods = m_arrGoods[i];
        if (goods == nullptr) {
            continue;
        }
        const bool shown = i < m_listReward.size();
        UIParts::Show(goods, shown);
        if (shown) {
            goods->ResetReward(m_listReward[i]);
        }
    }
}

// Takes effect once per opening; a repeated call finds m_goItem active and changes nothing.
void UIResult::ShowOpened() {
    if (m_goItem == nullptr || m_goItem->activeSelf()) {
        return;
    }
    UIParts::Show(m_goTitle, false);
    UIParts::Show(m_goItem, true);
    UIParts::Show(m_btnOK, true);
    UIParts::Show(m_goSkip, false);
}

void UIResult::Showcase() {
    // Inside the battle screen under review the result screens stay hidden.
    if (!gameObject()->activeSelf()) {
        return;
    }
    LobbySample::SignIn();
    // Both screens share this class, so the object's name decides which outcome is shown.
    const bool bWin = gameObject()->name() == "UIResult_Win";
    // Has to precede Reset, which reads the battle type to choose between the rated and the
    // friendly layout.
    BattleManager::Instance().SetBattleType(BATTLE_TYPE::RATING);
    Reset(bWin ? BATTLE_RESULT::WIN : BATTLE_RESULT::LOSE, bWin ? kSampleWinChange : kSampleLoseChange,
          bWin ? kSampleWinGold : kSampleLoseGold);
    if (!bWin || m_cRewardBox == nullptr) {
        return;
    }
    // The box stands open on its two rewards; nothing is rolled or saved.
    m_bRewardDone = true;
    // Overrides what Reset chose from the user's key count, so the OK button reads as it does
    // after an opening.
    m_bExit = true;
    SetOKLabel();
    TableRewardInfo piece;
    piece.m_eRewardType = REWARD_TYPE::CARD_PUZZLE_ID;
    piece.m_nValue = kSamplePieceCard;
    // Equal bounds give a fixed amount, here 3 pieces.
    piece.m_nMin = piece.m_nMax = kSamplePieces;
    TableRewardInfo gold;
    gold.m_eRewardType = REWARD_TYPE::GOLD;
    gold.m_nMin = gold.m_nMax = kSampleGold;
    m_listReward = {piece, gold};
    ShowRewards();
    UIParts::Show(m_btnCrystal, false);
    UIParts::Show(m_btnAD, false);
    UIParts::Show(m_goGoldenKey, false);
    // The animation is started first and then skipped, the same path a tap on the skip button
    // takes.
    m_cRewardBox->OpenBoxAni([this] { ShowOpened(); });
    m_cRewardBox->SkipBoxAni();
}
