/*
 * Shows the signed-in user's record in the profile popup and runs its two actions, the rename and
 * the paid record reset. Awake looks up the widgets and wires the buttons; Reset then rewrites
 * them from the user state and keeps nothing of its own, so it can run again after a change. The
 * record reset goes from the question to a coroutine, then to the database call and back into
 * Reset. The widget pointers Reset writes through are tested for null first, so a missing widget
 * leaves a gap and does not stop the rest.
 */
#include "lobby_ui/UIPopupUserInfo.h"

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "economy/EconomyRules.h"
#include "frame/AtlasManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/OpenPopup.h"
#include "lobby_ui/UILobbyTopInfo.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupNickName.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextNotEnoughCrystal = 49;
constexpr int kTextAskReset = 67;
constexpr int kTextFree = 66;
// Titles of the six record rows, in row order.
constexpr int kTextRowTitle = 60;
// The position here ties a row's widgets to its value and title: HaveCard at index 5 takes
// values[5] and text 60 + 5 = 65. A new row needs an entry in values and larger widget arrays too.
constexpr const char* kRows[] = {"Win", "Lose", "Rate", "MaxWin", "MaxRank", "HaveCard"};
}  // namespace

void UIPopupUserInfo::Awake() {
    GameObject* root = gameObject();
    m_imgRankIcon = FindChecked<Image>(root, "RankIcon/RankIcon");
    m_textNickname = FindChecked<Text>(root, "Nickname/Name");
    m_textLevel = FindChecked<Text>(root, "RankIcon/Level");
    m_textRating = FindChecked<Text>(root, "Score/Num");
    m_imgRatingBar = FindChecked<Image>(root, "Score/Image");
    for (size_t i = 0; i < m_arrTextValue.size(); ++i) {
        // For index 0 this gives "Info/Win/", so the row's widgets are found at "Info/Win/Num" and
        // "Info/Win/Title".
        const std::string row = UtilityClass::StrFormat("Info/{0}/", kRows[i]);
        m_arrTextValue[i] = FindChecked<Text>(root, row + "Num");
        m_arrTextTitle[i] = FindChecked<Text>(root, row + "Title");
    }
    m_textChangeName = FindChecked<Text>(root, "BtnChangeName/Image/Text");
    m_goChangeNameCrystal = FindChecked(root, "BtnChangeName/Image/IconCrystal");
    WireButton(root, "Esc", [this] { OnClickEsc(); });
    WireButton(root, "BtnChangeName", [this] { OnClickChangeName(); });
    WireButton(root, "Info/Rate/BtnReset", [this] { OnClickResetRecord(); });
    if (GameObject* debug = FindChecked(root, "Debug")) {
        debug->SetActive(false);
    }
}

void UIPopupUserInfo::Reset() {
    UserManager& user = UserManager::Instance();
    const UserData& data = user.GetUserData();
    const int32_t nClass = data.m_nClass();
    const int32_t nRating = data.m_nRating;
    if (m_imgRankIcon != nullptr) {
        const std::string icon =
            UtilityClass::StrFormat("RankIcon_{0}", UILobbyTopInfo::GetRankIconNumber(nClass));
        m_imgRankIcon->sprite = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Lobby, icon);
    }
    if (m_imgRatingBar != nullptr) {
        m_imgRatingBar->SetFillAmount(UILobbyTopInfo::GetRatingBarFill(nRating, nClass));
    }
    // The dictionary also holds cards the player does not own, so owned ones are counted one by
    // one; with 12 owned of 40 entries the last row reads "12 / 40".
    int32_t nOwnedCards = 0;
    for (const auto& [id, card] : user.GetUserCardDic()) {
        nOwnedCards += card->IsOwned() ? 1 : 0;
    }
    // The order must follow kRows, because the loop below pairs values and widgets by index alone.
    const std::string values[] = {
        std::to_string(data.m_nWin.Get()),
        std::to_string(data.m_nLose.Get()),
        UtilityClass::StrFormat("{0}%", data.m_nWinningRate()),
        std::to_string(data.m_nWinningStreakHighest.Get()),
        std::to_string(data.m_nRatingHighest.Get()),
        UtilityClass::StrFormat("{0} / {1}", nOwnedCards, user.GetUserCardDic().size()),
    };
    const TableManager& tables = TableManager::Instance();
    for (size_t i = 0; i < m_arrTextValue.size(); ++i) {
        if (m_arrTextValue[i] != nullptr) {
            m_arrTextValue[i]->text = values[i];
        }
        if (m_arrTextTitle[i] != nullptr) {
            m_arrTextTitle[i]->text = tables.GetText(kTextRowTitle + static_cast<int>(i));
        }
    }
    const std::pair<Text*, std::string> labels[] = {
        {m_textNickname, data.GetNickName()},
        {m_textLevel, std::to_string(nClass)},
        {m_textRating, UtilityClass::StrFormat("Rating {0}", nRating)},
        {m_textChangeName, tables.GetText(kTextFree)},
    };
    for (const auto& [text, value] : labels) {
        if (text != nullptr) {
            text->text = value;
        }
    }
    // The button shows either the free label or the crystal icon, never both: a rename cost of
    // zero selects the label.
    const bool free = UIPopupNickName::GetRenameCost() == 0;
    if (m_textChangeName != nullptr) {
        m_textChangeName->gameObject()->SetActive(free);
    }
    if (m_goChangeNameCrystal != nullptr) {
        m_goChangeNameCrystal->SetActive(!free);
    }
}

void UIPopupUserInfo::OnClickChangeName() {
    OpenPopup<UIPopupNickName>(UIPOPUP_TYPE::NickName);
}

void UIPopupUserInfo::OnClickResetRecord() {
    UIManager& ui = UIManager::Instance();
    const TableManager& tables = TableManager::Instance();
    // A balance equal to the cost is enough; only a smaller one is turned away before the question
    // is asked.
    if (UserManager::Instance().GetUserData().m_nCrystal < EconomyRules::kRecordResetCost) {
        ui.ShowPopupOK(tables.GetText(kTextNotEnoughCrystal), nullptr);
        return;
    }
    // The popup may be gone when the player answers, so the callback holds an ObjectRef and not
    // this. The coroutine is started on the UIManager, which does not depend on the popup.
    ui.ShowPopupYesNo(tables.GetText(kTextAskReset), [shown = ObjectRef<UIPopupUserInfo>(this)] {
        UIManager::Instance().StartCoroutine(ResetRecordRoutine(shown));
    });
}

// Static, so nothing in it can reach the popup except through shown, which has to be resolved
// again after the wait.
Routine UIPopupUserInfo::ResetRecordRoutine(ObjectRef<UIPopupUserInfo> shown) {
    // The crystals may have gone while the question was open.
    if (UserManager::Instance().GetUserData().m_nCrystal < EconomyRules::kRecordResetCost) {
        UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(kTextNotEnoughCrystal), nullptr);
        co_return;
    }
    // On failure the popup keeps the old numbers and nothing more is shown from here.
    if (!(co_await DBManager::Instance().ResetRecord()).ok()) {
        co_return;
    }
    // The reset has taken place by now whether or not the popup is still there; only the redraw
    // depends on it.
    if (UIPopupUserInfo* open = shown.get()) {
        open->Reset();
    }
}

void UIPopupUserInfo::Showcase() {
    // The sample user must be signed in before Reset, which reads the user data.
    LobbySample::SignIn();
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::UserInfo, this);
    Reset();
}
