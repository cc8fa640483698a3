/*
 * Gives the table tests a temporary folder per test, a full set of table texts in memory and short
 * builders for rows and error texts. SetUp fills m_tables from DefaultTables; a test overwrites
 * the entries it is about and then calls LoadAll, which enciphers them into files and loads the
 * folder into the shared TableManager. A test of a single table can skip the disk and hand
 * Rows(json) to that table's Init. The manager, the quit flag and the assets path outlive a test,
 * so TearDown puts them back.
 */
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Random.h"
#include "tables/TableCrypto.h"
#include "tables/TableError.h"
#include "tables/TableFile.h"
#include "tables/TableManager.h"

// The message of the TableError that `read` throws; "no error" when it throws none.
inline std::string ErrorOf(const std::function<void()>& read) {
    // Only a TableError becomes a text; an exception of another type passes through and reaches
    // the test.
    try {
        read();
    } catch (const TableError& e) {
        return e.what();
    }
    return "no error";
}

// Arrays nested `depth` deep.
inline std::string Nested(size_t depth) {
    // Nested(3) is "[[[]]]", valid JSON with an empty innermost array; depth 0 gives an empty
    // string, which is not JSON.
    return std::string(depth, '[') + std::string(depth, ']');
}

// A shop table of one product with that reward value.
inline std::string ShopRowWithReward(const std::string& reward) {
    // The reward is pasted in as it stands, so the caller passes finished JSON: an array, or a
    // text with its own quotes.
    return R"([{"id": 51001, "producttype": 1, "buytype": "free", "buyprice": 0, "icon": "Gold", "value": 0,
                "reward": )" +
           reward + "}]";
}

// A small table set with every key present, written enciphered into a temporary folder; a test
// replaces the files it is about.
class TableFixture : public ::testing::Test {
protected:
    // The key is the file name without ".txt". List cells come in two spellings, real arrays
    // (Shop's reward) and texts that hold JSON (BattleResult's reward), so a default load meets
    // both.
    static std::map<std::string, std::string> DefaultTables() {
        return {
            {"Text",
             R"([{"id": 1, "korea": "하나", "english": "one"}, {"id": 60001, "korea": "팁", "english": "tip"}])"},
            {"NickName", R"([{"a": "Duelist"}])"},
            {"Card", R"([{"id": 10000, "actionstate": "skill1", "icon": "Atk"},
                         {"id": 10001, "actionstate": "buff", "icon": "C1"},
                         {"id": 20001, "actionstate": "buff", "icon": "C2"},
                         {"id": 31001, "actionstate": "skill2", "icon": "C3"}])"},
            {"Character", R"([)" + CharRow(40001, "attack") + "," + CharRow(41001, "hp") + "]"},
            {"Skill", R"([)" + SkillRow(100001, 300001) + "]"},
            {"LevelUP",
             R"([{"level": 0, "commonquantity": 1, "commonprice": -1, "rarequantity": 2, "rareprice": -1,
                            "epicquantity": 3, "epicprice": -1, "legendquantity": 4, "legendprice": -1},
                           {"level": 1, "commonquantity": 5, "commonprice": 50, "rarequantity": 6, "rareprice": 60,
                            "epicquantity": 7, "epicprice": 70, "legendquantity": 8, "legendprice": 80}])"},
            {"Shop", R"([{"id": 51001, "producttype": 1, "buytype": "free", "buyprice": 0, "icon": "Gold",
                          "value": 0, "reward": ["gold", 10, 20]}])"},
            {"BattleResult", R"([{"id": 1, "reward": "[\"gold\", 5, 5, \"crystal\", 1, 1]"}])"},
            {"AI", R"([{"id": 1, "userlevel": [1, 20], "addlevel": [0, 1], "skilltime": [2.5, 4],
                        "graderate": [70, 20, 10], "aicardid": [1]}])"},
            {"AICard", R"([{"id": 1, "c1": 10001, "c2": 10002, "c3": 10003, "c4": 10004, "c5": 20001,
                            "c6": 21001, "c7": 30002, "c8": 31001}])"},
        };
    }

    // The stat type word and the column differ in spelling: "defense" is the word that names the
    // stat, "defence" the column with its value.
    static std::string CharRow(int id, const std::string& statType) {
        return R"({"id": )" + std::to_string(id) + R"(, "stattype": ")" + statType +
               R"(", "prefab": "Chr", "icon": "Ic", "hitsound": "FX_CHAR1_HIT",
                  "skilltime1": [1.0, 0.5], "skilltime2": "[1.2, 0.6]", "skilltime3": [1.4, 0.7],
                  "bufftime": [0.8, 0.4], "attack": 10, "speed": 1.5, "defence": 3, "hp": 100,
                  "criticalrate": 5, "criticaldmg": 150, "attackup": 1, "speedup": 0.01,
                  "defenceup": 0.5, "hpup": 10, "criticalrateup": 0.1, "criticaldmgup": 1})";
    }

    // The id is that of a skill set, card id * 10 + grade: 100011 is card 10001 at grade 1. Tests
    // search this text for pieces such as "bufftype": "none", so a change of spacing here breaks
    // them.
    static std::string SkillRow(int id, int skillType) {
        return R"({"id": )" + std::to_string(id) + R"(, "skilltype": )" + std::to_string(skillType) +
               R"(, "bufftype": "none", "target": "enemy", "rate": 100, "value": 1.5, "valueup": 0.1,
                  "turn": 0, "camerashake": 0, "texttype": "value", "damagetexttype": "none",
                  "effectname": "Hit", "bufficon": "none"})";
    }

    void SetUp() override {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        m_base = std::filesystem::temp_directory_path() /
                 ("sparkduel-tables-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        m_folder = m_base / "Table";
        // Clears what an interrupted run under the same name may have left, so that no stale table
        // gets loaded.
        std::filesystem::remove_all(m_base);
        std::filesystem::create_directories(m_folder);
        m_tables = DefaultTables();
        Application::ClearQuit();
        Random::InitState(11);
    }

    void TearDown() override {
        TableManager::Instance().Destroy();
        Application::ClearQuit();
        Application::SetAssetsPath({});
        std::filesystem::remove_all(m_base);
    }

    // Writes every table of m_tables, enciphered as the build packs them.
    void WriteAll() {
        for (const auto& [name, json] : m_tables) {
            WriteRaw(name, TableCrypto::Encrypt(json));
        }
    }

    // Stores the bytes as given, without enciphering, so a test can also write a damaged file.
    // Binary mode keeps line ends from being translated.
    void WriteRaw(const std::string& name, const std::string& contents) {
        std::ofstream(m_folder / (name + ".txt"), std::ios::binary) << contents;
    }

    // Writes the set and loads it into the manager; the test fails when it does not load.
    void LoadAll() {
        // Changes to m_tables must come before this call, since later ones do not reach the files.
        WriteAll();
        ASSERT_TRUE(TableManager::Instance().Load(m_folder, LANGUAGE_TYPE::KOR));
    }

    // The name "fixture.json" turns up in error texts that tests compare word for word.
    static TableFile Rows(const std::string& json) { return TableFile::Parse("fixture.json", json); }

    std::filesystem::path m_base;    // an assets folder of its own
    std::filesystem::path m_folder;  // its "Table" folder
    std::map<std::string, std::string> m_tables;
};
