#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "tables/TableRewardInfo.h"

class GameObject;
class Image;
class Text;
class UIPopupRewardBox;
class UserShop;
struct TableShopInfo;

// One goods picture: a reward or a product with its name, picture, amount and price. Every part
// is optional; each display shows the parts it needs and hides the others.
class Slot_Goods : public Component {
public:
    void Awake() override;

    // A daily offer: its drawn reward with amount, its gold price (or "free") and whether it was
    // bought already.
    void ResetDaily(UserShop* shop);
    // A royal box or a gold pack: the product's name and picture with its crystal price.
    void ResetRoyalBox(const TableShopInfo& product);
    void ResetGold(const TableShopInfo& product);
    // One reward of a list: name and picture, with the amount in the price area.
    void ResetLimit(const TableRewardInfo& info);
    // The reward's picture alone, without name, amount, price area or bottom image: the level-up
    // result of a card or a character.
    void ResetLevelUP(const TableRewardInfo& info);

    // A tap: asks before buying a daily offer or a gold pack, opens the box popup of a royal box;
    // what cannot be bought is answered with its message.
    void OnClickGoods();
    // Pays for the daily offer shown and grants its content.
    void BuyGoodsDaily();
    // Pays for the royal box or gold pack shown, draws its content and grants it.
    void BuyGoods();

    // The product shown, or nullptr for a pure reward display.
    const TableShopInfo* GetTableShopInfo() const { return m_cTableShopInfo; }
    UserShop* GetUserShop() const { return m_cUserShop; }

private:
    void Bind();
    static Routine BuyGoodsDailyRoutine(ObjectRef<Slot_Goods> self, int32_t nProductID);
    static Routine BuyGoodsRoutine(const TableShopInfo* product, ObjectRef<UIPopupRewardBox> popup);
    // Amount, price, dimming and dot hidden; no product remembered.
    void ResetBase();
    // Name and picture of the reward, by its type; false (logged) for a type without a picture.
    bool ShowReward(const TableRewardInfo& info);
    // A product's name, picture and crystal price.
    void ShowProduct(const TableShopInfo& product);
    void SetPrice(const char* sprite, const std::string& text);

    const TableShopInfo* m_cTableShopInfo = nullptr;
    UserShop* m_cUserShop = nullptr;
    // The renewal count of the offers when the daily offer was shown; the offer is gone once the
    // count moves on.
    int32_t m_nShopResetCount = 0;
    ObjectRef<UIPopupRewardBox> m_cPopupRewardBox;

    Text* m_textName = nullptr;
    Image* m_imgCardType = nullptr;
    Image* m_imgEdge = nullptr;
    Image* m_imgIcon = nullptr;
    Image* m_imgBottom = nullptr;
    GameObject* m_goCount = nullptr;
    Image* m_imgCountIcon = nullptr;
    Text* m_textCount = nullptr;
    GameObject* m_goPrice = nullptr;
    Image* m_imgPriceIcon = nullptr;
    Text* m_textPrice = nullptr;
    Text* m_textDimmed = nullptr;
    Image* m_imgDimmed = nullptr;
    Image* m_imgNoti = nullptr;
    bool m_bBound = false;
};
