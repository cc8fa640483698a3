#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Image;
class ScrollRect;
class Slot_Goods;
class Slot_Goods_Set;
class Text;

// The shop page: today's daily offers with the day's countdown and the advertisement refresh,
// the royal boxes, the gold packs and the drop rates.
class UILobbyShop : public Component, public IShowcase {
public:
    void Awake() override;
    void Showcase() override;
    void Reset();
    // Back to the top of the page.
    void OnEventLobbyPageChange();
    // The two countdowns, and a fresh fill once the daily offers were renewed.
    void Update() override;

    void OnClickReset();
    void OnClickProbability();

    // "hh:mm:ss" of a count of seconds.
    static std::string FormatTime(int64_t seconds);
    // Seconds left of the server day.
    static int64_t DayTimeLeft();
    // Seconds left of the refresh's cool-down after a refresh at `resetTime`.
    static int64_t ResetTimeLeft(int64_t resetTime);

    const std::vector<Slot_Goods_Set*>& GetGoodsDaily() const { return m_listGoodsDaily; }
    const std::vector<Slot_Goods*>& GetGoodsRoyalBox() const { return m_listGoodsRoyalBox; }
    const std::vector<Slot_Goods*>& GetGoodsGold() const { return m_listGoodsGold; }

private:
    void UpdateResetTimer();
    void UpdateDayTimer();
    void ShowResetLock(bool locked);

    ScrollRect* m_cScrollView = nullptr;
    Image* m_imgResetDimmed = nullptr;
    Text* m_textResetTitle = nullptr;
    Text* m_textResetTimer = nullptr;
    Image* m_imgResetTimerBg = nullptr;
    int64_t m_nResetADTimeShown = -1;
    int64_t m_nDayTimeShown = -1;
    Text* m_textDailyTitle = nullptr;
    Text* m_textDailyTimer = nullptr;
    std::vector<Slot_Goods_Set*> m_listGoodsDaily;
    // The tile under each daily slot, hidden with a spare slot.
    std::vector<GameObject*> m_listTileDaily;
    Text* m_textRoyalBoxTitle = nullptr;
    std::vector<Slot_Goods*> m_listGoodsRoyalBox;
    Text* m_textGoldTitle = nullptr;
    std::vector<Slot_Goods*> m_listGoodsGold;
    Text* m_textProbability = nullptr;
    // The renewal count of the daily offers shown; -1 before the first fill.
    int32_t m_nShopResetCount = -1;
};
