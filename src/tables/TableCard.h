#pragma once

#include <cstdint>
#include <string>

#include "frame/GameEnums.h"
#include "tables/OrderedMap.h"
#include "tables/TableCardInfo.h"
#include "tables/TableGacha.h"

class TableFile;

// The cards, in table order, and the card pools by rarity.
class TableCard {
public:
    using CardMap = OrderedMap<int32_t, TableCardInfo>;

    // The thousands digit of a card or character id.
    static RARITY_TYPE DecodeRarity(int32_t id);
    // The ten-thousands digit of a card id, minus 1.
    static CARD_TYPE DecodeCardType(int32_t id);

    void Init(const TableFile& file);
    void Destroy();

    const TableCardInfo* GetCard(int32_t id) const;
    const CardMap& GetDicCard() const { return m_dicCard; }
    int32_t GachaCard(RARITY_TYPE rarity, RandomSource& random) const {
        return m_dicCardGacha.Draw(rarity, random);
    }
    const TableGacha& GetGacha() const { return m_dicCardGacha; }
    std::string Summary() const;

private:
    CardMap m_dicCard;
    TableGacha m_dicCardGacha{"m_dicCardGacha"};
};
