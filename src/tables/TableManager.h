#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/GameEnums.h"
#include "frame/SingletonT.h"
#include "tables/TableAI.h"
#include "tables/TableAICard.h"
#include "tables/TableBattleResult.h"
#include "tables/TableCard.h"
#include "tables/TableChar.h"
#include "tables/TableLevelUP.h"
#include "tables/TableNickName.h"
#include "tables/TableShop.h"
#include "tables/TableSkill.h"
#include "tables/TableText.h"

class RandomSource;

// Owner of the ten game data tables and the one way the game reads them. Records are read-only
// and replaced on every Reset, so callers must not keep them across a restart. A look-up that
// finds nothing logs and returns nullptr (an empty text for texts, m_nID_NONE for draws). The game
// uses the one Instance; a services host or a test may own table sets of its own.
class TableManager : public SingletonT<TableManager> {
public:
    TableManager() = default;

    // Loads all ten tables from the assets' "Table" folder, the texts in `language`. The game
    // cannot run without them: on failure the reason is logged and the application asked to quit
    // with code 1.
    void Init(LANGUAGE_TYPE language);
    void Destroy();
    void Reset(LANGUAGE_TYPE language);

    // Reads all ten files of `folder` into new tables, the texts in `language`, and swaps them in
    // only when every file loaded; otherwise logs one line naming the file (and row and key) and
    // keeps the tables it had.
    bool Load(const std::filesystem::path& folder, LANGUAGE_TYPE language);
    // One line per table: its file name, rows and key counts.
    std::vector<std::string> Summary() const;

    std::string GetText(int id) const;
    std::string GetTip();
    std::string GetNickName(RandomSource& random) const;

    const TableCardInfo* GetCard(int id) const;
    const TableCard::CardMap& GetDicCard() const;
    // A card or character id drawn with `random` from the pool of `rarity`.
    int32_t GachaCard(RARITY_TYPE rarity, RandomSource& random) const;
    const TableCharInfo* GetChar(int id) const;
    const TableChar::CharMap& GetDicChar() const;
    int32_t GachaChar(RARITY_TYPE rarity, RandomSource& random) const;

    const std::vector<TableSkillInfo>* GetSkillList(int cardID, int grade) const;
    const std::vector<TableSkillInfo>* GetPassiveSkillList(int skillID) const;
    const TableSkillInfo* GetSkillInfo(int skillID, SKILL_TYPE type) const;
    int32_t GetSkillIndex(int skillID, SKILL_TYPE type) const;

    const TableLevelUPInfo* GetLevelUPInfo(RARITY_TYPE rarity, int level) const;
    const std::vector<TableShopInfo>* GetShopList(PRODUCT_TYPE type) const;
    const TableShopInfo* GetShopInfo(int id) const;
    // The same without a log line for an id the tables lack.
    const TableShopInfo* FindShopInfo(int id) const;
    // A roll with `random` of the battle reward of rating class `nClass`.
    std::vector<TableRewardInfo> GachaBattleResultReward(int32_t nClass, RandomSource& random) const;

    const TableAIInfo* GetAIInfo(int nClass) const;
    // A deck drawn uniformly from the row's deck ids.
    const TableAICardInfo* GetAICardInfo(const TableAIInfo& ai, RandomSource& random) const;
    const TableAICardInfo* GetAICardInfoByID(int id) const;

private:
    TableText m_cTableText;
    TableNickName m_cTableNickName;
    TableCard m_cTableCard;
    TableChar m_cTableChar;
    TableSkill m_cTableSkill;
    TableLevelUP m_cTableLevelUP;
    TableShop m_cTableShop;
    TableBattleResult m_cTableBattleResult;
    TableAI m_cTableAI;
    TableAICard m_cTableAICard;
};
