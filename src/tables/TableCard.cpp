/*
 * Builds the card records and the pools from which cards are drawn. Init takes type and rarity
 * from the digits of the id, reads the rest from the row, and builds the pools once the map is
 * complete. Destroy empties map and pools together, so that no id can be drawn without its record.
 */
#include "tables/TableCard.h"

#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Log.h"
#include "tables/TableFile.h"

namespace {

ACTION_STATE ReadActionState(const std::string& text, int32_t id) {
    if (text == "null") {
        return ACTION_STATE::NONE;
    }
    if (text == "skill1") {
        return ACTION_STATE::SKILL1;
    }
    if (text == "skill2") {
        return ACTION_STATE::SKILL2;
    }
    if (text == "skill3") {
        return ACTION_STATE::SKILL3;
    }
    if (text == "buff") {
        return ACTION_STATE::BUFF;
    }
    // Unknown text does not stop the load: the card is logged and gets IDLE, whereas "null" is a
    // valid entry and gives NONE.
    Log::Error(UtilityClass::StrFormat("Card 데이블 actiongstate error(ID: {0})", id));
    return ACTION_STATE::IDLE;
}

}  // namespace

RARITY_TYPE TableCard::DecodeRarity(int32_t id) {
    // For id 23005 this is 23 - 10 * 2 = 3.
    return static_cast<RARITY_TYPE>(id / 1000 - 10 * (id / 10000));
}

CARD_TYPE TableCard::DecodeCardType(int32_t id) {
    // For id 23005 this is 2 - 1 = 1.
    return static_cast<CARD_TYPE>(id / 10000 - 1);
}

void TableCard::Init(const TableFile& file) {
    for (const TableRow& row : file.Rows()) {
        TableCardInfo info;
        info.m_nID = row.Int("id");
        info.m_eCardType = DecodeCardType(info.m_nID);
        info.m_eRarity = DecodeRarity(info.m_nID);
        info.m_eActionState = ReadActionState(row.Text("actionstate"), info.m_nID);
        info.m_strIcon = row.Text("icon");
        int32_t id = info.m_nID;
        if (!m_dicCard.Insert(id, std::move(info))) {
            throw row.Error("id " + std::to_string(id) + " is repeated");
        }
    }
    // The normal attack card becomes ACTION whatever its id decodes to.
    if (TableCardInfo* normalAttack = m_dicCard.Find(GameDefine::m_nNormalAttackCardID)) {
        normalAttack->m_eCardType = CARD_TYPE::ACTION;
    }
    m_dicCardGacha.Build(m_dicCard, GameDefine::m_nNormalAttackCardID);
}

void TableCard::Destroy() {
    m_dicCard.clear();
    m_dicCardGacha.Clear();
}

const TableCardInfo* TableCard::GetCard(int32_t id) const {
    const TableCardInfo* info = m_dicCard.Find(id);
    if (!info) {
        Log::Error("TableCard Null Key: " + std::to_string(id));
    }
    return info;
}

std::string TableCard::Summary() const {
    return std::to_string(m_dicCard.size()) + " rows; " + m_dicCardGacha.Summary();
}
