#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/GameEnums.h"

#include "lobby_ui/UIImageText.h"
#include "lobby_ui/UIPopupBase.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/IShowcase.h"

class Image;
class RewardBox;
class Slot_Goods;
class Text;
struct TableShopInfo;

// A royal box before it is bought: its model, what it holds and its price. Buying hides the panel
// and opens the box in place; the purchase result follows once it stands open.
class UIPopupRewardBox : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    void Showcase() override;
    void Reset(Slot_Goods* slot);
    // Closes only while the panel is shown: an opening box cannot be sent away. Always consumed.
    bool KeyDownEsc() override;
    void HidePopup();
    RewardBox* GetRewardBox() const { return m_cRewardBox; }
    bool IsPopupShown() const;

    // The rows of a box's piece rewards as shown: the rarity's name text and the value.
    struct PuzzleRow {
        int m_nTextID;
        std::string m_strValue;
        RARITY_TYPE m_eRarity;
    };
    static std::vector<PuzzleRow> PuzzleRows(const TableShopInfo& product);

private:
    void ShowProduct(const TableShopInfo& product);
    void OnClickBuy();

    ObjectRef<Slot_Goods> m_cSlotGoods;
    Text* m_textTitle = nullptr;
    UIImageText m_cImageTextGold;
    std::array<UIImageText, 4> m_listImageTextPuzzle{};
    Image* m_imgPrice = nullptr;
    Text* m_textPrice = nullptr;
    GameObject* m_goPopup = nullptr;
    RewardBox* m_cRewardBox = nullptr;
};
