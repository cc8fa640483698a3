#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/GameEnums.h"
#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "tables/TableAI.h"
#include "tables/TableAICard.h"
#include "tables/TableBattleResult.h"
#include "tables/TableCard.h"
#include "tables/TableChar.h"
#include "tables/TableError.h"
#include "tables/TableFile.h"
#include "tables/TableLevelUP.h"
#include "tables/TableManager.h"
#include "tables/TableNickName.h"
#include "tables/TableShop.h"
#include "tables/TableSkill.h"
#include "tables/TableText.h"

// Both table targets end here: the rows of one decoded file read by each of the ten tables in
// turn (any of them may be the one the file belongs to), and a table that takes the rows is then
// asked what the game asks it, with the file's own ids as keys.
namespace fuzz {

inline std::vector<int32_t> RowIds(const TableFile& file) {
    std::vector<int32_t> ids;
    for (const TableRow& row : file.Rows()) {
        try {
            ids.push_back(row.Int("id"));
        } catch (const TableError&) {
        }
    }
    return ids;
}

// Runs `read`; a TableError is the decoder's answer to a bad file, not a failure.
template <class Read>
void Attempt(Read read) {
    try {
        read();
    } catch (const TableError&) {
    }
}

inline void ReadAllTables(const TableFile& file) {
    const std::vector<int32_t> ids = RowIds(file);
    const RARITY_TYPE rarities[] = {RARITY_TYPE::NONE, RARITY_TYPE::COMMON, RARITY_TYPE::RARE,
                                    RARITY_TYPE::EPIC, RARITY_TYPE::LEGEND};
    for (LANGUAGE_TYPE language : {LANGUAGE_TYPE::KOR, LANGUAGE_TYPE::ENG}) {
        Attempt([&] {
            TableText t;
            t.Init(file, language);
            t.GetTip();
            for (int32_t id : ids) {
                t.GetText(id);
            }
            t.Summary();
        });
    }
    Attempt([&] {
        TableNickName t;
        t.Init(file);
        t.GetNickName(Random::Shared());
        t.Summary();
    });
    Attempt([&] {
        TableCard t;
        t.Init(file);
        for (int32_t id : ids) {
            t.GetCard(id);
        }
        for (RARITY_TYPE r : rarities) {
            t.GachaCard(r, Random::Shared());
        }
        t.Summary();
    });
    Attempt([&] {
        TableChar t;
        t.Init(file);
        for (int32_t id : ids) {
            t.GetChar(id);
        }
        for (RARITY_TYPE r : rarities) {
            t.GachaChar(r, Random::Shared());
        }
        t.Summary();
    });
    Attempt([&] {
        TableSkill t;
        t.Init(file);
        for (int32_t id : ids) {
            for (int32_t grade = 0; grade <= 3; ++grade) {
                t.GetSkillList(id, grade);
            }
            t.GetPassiveSkillList(id);
            t.GetSkillInfo(id, SKILL_TYPE::STAT_ATTACK);
            t.GetSkillIndex(id, SKILL_TYPE::STAT_ATTACK);
        }
        t.Summary();
    });
    Attempt([&] {
        TableLevelUP t;
        t.Init(file);
        for (RARITY_TYPE r : rarities) {
            for (int32_t level = 0; level <= 16; ++level) {
                t.GetLevelUPInfo(r, level);
            }
        }
        t.Summary();
    });
    Attempt([&] {
        TableShop t;
        t.Init(file);
        for (PRODUCT_TYPE type : {PRODUCT_TYPE::NONE, PRODUCT_TYPE::DAILY_FREE, PRODUCT_TYPE::DAILY_DEAL,
                                  PRODUCT_TYPE::ROYAL_BOX, PRODUCT_TYPE::GOLD}) {
            t.GetShopList(type);
        }
        for (int32_t id : ids) {
            t.GetShopInfo(id);
        }
        t.Summary();
    });
    Attempt([&] {
        TableBattleResult t;
        t.Init(file);
        for (int32_t id : ids) {
            t.GachaBattleResultReward(id, TableManager::Instance(), Random::Shared());
        }
        t.Summary();
    });
    Attempt([&] {
        TableAI t;
        t.Init(file);
        for (int32_t id : ids) {
            t.GetAI(id);
        }
        t.Summary();
    });
    Attempt([&] {
        TableAICard t;
        t.Init(file);
        for (int32_t id : ids) {
            t.GetAICard(id);
        }
        t.Summary();
    });
}

// The shipped tables, loaded once; a target that plays on them cannot go on without them.
inline const TableManager& ShippedTables(const char* target) {
    static const TableManager* tables = [target] {
        auto* loaded = new TableManager();
        if (!loaded->Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::ENG)) {
            std::fprintf(stderr, "%s: the tables of %s do not load\n", target,
                         (Application::assetsPath() / "Table").c_str());
            std::abort();
        }
        return loaded;
    }();
    return *tables;
}

}  // namespace fuzz
