/*
 * Pairs the character rows, looked up by id, with pools of ids by rarity for random draws.
 */
#pragma once

#include <cstdint>
#include <string>

#include "frame/GameEnums.h"
#include "tables/OrderedMap.h"
#include "tables/TableCharInfo.h"
#include "tables/TableGacha.h"

class TableFile;

// The characters, in table order, and the character pools by rarity.
class TableChar {
public:
    using CharMap = OrderedMap<int32_t, TableCharInfo>;

    void Init(const TableFile& file);
    void Destroy();

    const TableCharInfo* GetChar(int32_t id) const;
    const CharMap& GetDicChar() const { return m_dicChar; }
    // Gives an id, not a row. It is GameDefine::m_nID_NONE, with a log line, when the rarity's
    // pool is missing or empty.
    int32_t GachaChar(RARITY_TYPE rarity, RandomSource& random) const {
        return m_dicCharGacha.Draw(rarity, random);
    }
    const TableGacha& GetGacha() const { return m_dicCharGacha; }
    std::string Summary() const;

private:
    CharMap m_dicChar;
    TableGacha m_dicCharGacha{"m_dicCharGacha"};
};
