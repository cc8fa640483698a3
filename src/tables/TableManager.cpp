/*
 * Loads the ten tables as one set and then answers the game's look-ups and draws by handing each
 * to the table that holds the data. Load parses into local tables and moves them into the members
 * only once the last file has been read, so readers see a whole set, not a mixture. Random draws
 * take their source from the caller, which keeps them repeatable under a fixed seed. Two paths go
 * further than one table: battle rewards get this manager passed in to reach the card and
 * character pools, and an AI row leads through its list of deck ids to a deck.
 */
#include "tables/TableManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/RandomSource.h"
#include "tables/TableError.h"
#include "tables/TableFile.h"

// Returns normally even when loading failed, so code after the call still runs with whatever the
// members held before.
void TableManager::Init(LANGUAGE_TYPE language) {
    if (!Load(Application::assetsPath() / "Table", language)) {
        Application::Quit(1);
    }
}

void TableManager::Destroy() {
    m_cTableText.Destroy();
    m_cTableNickName.Destroy();
    m_cTableCard.Destroy();
    m_cTableChar.Destroy();
    m_cTableSkill.Destroy();
    m_cTableLevelUP.Destroy();
    m_cTableShop.Destroy();
    m_cTableBattleResult.Destroy();
    m_cTableAI.Destroy();
    m_cTableAICard.Destroy();
}

// Because Destroy comes first, a failed load here leaves the tables emptied, whereas calling Load
// directly keeps the previous set.
void TableManager::Reset(LANGUAGE_TYPE language) {
    Destroy();
    Init(language);
}

bool TableManager::Load(const std::filesystem::path& folder, LANGUAGE_TYPE language) {
    // A file that fails halfway costs only these locals: an error in "Shop" discards the six
    // tables already filled and leaves the members untouched.
    TableText text;
    TableNickName nickName;
    TableCard card;
    TableChar character;
    TableSkill skill;
    TableLevelUP levelUP;
    TableShop shop;
    TableBattleResult battleResult;
    TableAI ai;
    TableAICard aiCard;
    try {
        // No Init is handed another table, so an id in one file that refers to a row of another is
        // not compared here.
        text.Init(TableFile::Load(folder, "Text"), language);
        nickName.Init(TableFile::Load(folder, "NickName"));
        card.Init(TableFile::Load(folder, "Card"));
        character.Init(TableFile::Load(folder, "Character"));
        skill.Init(TableFile::Load(folder, "Skill"));
        levelUP.Init(TableFile::Load(folder, "LevelUP"));
        shop.Init(TableFile::Load(folder, "Shop"));
        battleResult.Init(TableFile::Load(folder, "BattleResult"));
        ai.Init(TableFile::Load(folder, "AI"));
        aiCard.Init(TableFile::Load(folder, "AICard"));
    } catch (const TableError& e) {
        // Only TableError becomes a false result; an exception of another type leaves Load, still
        // before a member has changed.
        Log::Error(std::string("Tables could not be loaded: ") + e.what());
        return false;
    }
    // The moves start only after all parsing is done; moving a table up into the try block would
    // allow old and new tables to mix.
    m_cTableText = std::move(text);
    m_cTableNickName = std::move(nickName);
    m_cTableCard = std::move(card);
    m_cTableChar = std::move(character);
    m_cTableSkill = std::move(skill);
    m_cTableLevelUP = std::move(levelUP);
    m_cTableShop = std::move(shop);
    m_cTableBattleResult = std::move(battleResult);
    m_cTableAI = std::move(ai);
    m_cTableAICard = std::move(aiCard);
    return true;
}

// The labels are the file names given to TableFile::Load, not the class names, so m_cTableChar
// appears as "Character". A nickname file of 50 rows gives "NickName: 50 rows".
std::vector<std::string> TableManager::Summary() const {
    return {
        "Text: " + m_cTableText.Summary(),   "NickName: " + m_cTableNickName.Summary(),
        "Card: " + m_cTableCard.Summary(),   "Character: " + m_cTableChar.Summary(),
        "Skill: " + m_cTableSkill.Summary(), "LevelUP: " + m_cTableLevelUP.Summary(),
        "Shop: " + m_cTableShop.Summary(),   "BattleResult: " + m_cTableBattleResult.Summary(),
        "AI: " + m_cTableAI.Summary(),       "AICard: " + m_cTableAICard.Summary(),
    };
}

std::string TableManager::GetText(int id) const {
    return m_cTableText.GetText(id);
}
// Not const, unlike the other getters, because the text table remembers the last tip to avoid
// repeating it.
std::string TableManager::GetTip() {
    return m_cTableText.GetTip();
}
std::string TableManager::GetNickName(RandomSource& random) const {
    return m_cTableNickName.GetNickName(random);
}

const TableCardInfo* TableManager::GetCard(int id) const {
    return m_cTableCard.GetCard(id);
}
const TableCard::CardMap& TableManager::GetDicCard() const {
    return m_cTableCard.GetDicCard();
}
int32_t TableManager::GachaCard(RARITY_TYPE rarity, RandomSource& random) const {
    return m_cTableCard.GachaCard(rarity, random);
}
const TableCharInfo* TableManager::GetChar(int id) const {
    return m_cTableChar.GetChar(id);
}
const TableChar::CharMap& TableManager::GetDicChar() const {
    return m_cTableChar.GetDicChar();
}
int32_t TableManager::GachaChar(RARITY_TYPE rarity, RandomSource& random) const {
    return m_cTableChar.GachaChar(rarity, random);
}

// Takes the card id and grade separately; by the table's id rule, card 12 at grade 3 has skill
// 123. GetPassiveSkillList instead expects the finished skill id.
const std::vector<TableSkillInfo>* TableManager::GetSkillList(int cardID, int grade) const {
    return m_cTableSkill.GetSkillList(cardID, grade);
}
const std::vector<TableSkillInfo>* TableManager::GetPassiveSkillList(int skillID) const {
    return m_cTableSkill.GetPassiveSkillList(skillID);
}
const TableSkillInfo* TableManager::GetSkillInfo(int skillID, SKILL_TYPE type) const {
    return m_cTableSkill.GetSkillInfo(skillID, type);
}
// A result of 0 means either the first row or no such row; GetSkillInfo tells them apart by
// returning nullptr.
int32_t TableManager::GetSkillIndex(int skillID, SKILL_TYPE type) const {
    return m_cTableSkill.GetSkillIndex(skillID, type);
}

const TableLevelUPInfo* TableManager::GetLevelUPInfo(RARITY_TYPE rarity, int level) const {
    return m_cTableLevelUP.GetLevelUPInfo(rarity, level);
}
const std::vector<TableShopInfo>* TableManager::GetShopList(PRODUCT_TYPE type) const {
    return m_cTableShop.GetShopList(type);
}
const TableShopInfo* TableManager::GetShopInfo(int id) const {
    return m_cTableShop.GetShopInfo(id);
}
const TableShopInfo* TableManager::FindShopInfo(int id) const {
    return m_cTableShop.FindShopInfo(id);
}
std::vector<TableRewardInfo> TableManager::GachaBattleResultReward(int32_t nClass,
                                                                   RandomSource& random) const {
    // Passing *this makes the pieces come from this table set, which matters when the caller owns
    // a set other than Instance.
    return m_cTableBattleResult.GachaBattleResultReward(nClass, *this, random);
}

const TableAIInfo* TableManager::GetAIInfo(int nClass) const {
    return m_cTableAI.GetAI(nClass);
}
const TableAICardInfo* TableManager::GetAICardInfo(const TableAIInfo& ai, RandomSource& random) const {
    // Tested before drawing, since an empty list has no index to draw.
    if (ai.m_listAICardID.empty()) {
        Log::Error("TableAI " + std::to_string(ai.m_nID) + " has no aicardid");
        return nullptr;
    }
    // The size is the exclusive upper end: four ids give an index from 0 to 3. An id listed twice
    // is twice as likely.
    int32_t pick = random.Range(0, static_cast<int32_t>(ai.m_listAICardID.size()));
    return GetAICardInfoByID(ai.m_listAICardID[static_cast<size_t>(pick)]);
}
const TableAICardInfo* TableManager::GetAICardInfoByID(int id) const {
    return m_cTableAICard.GetAICard(id);
}
