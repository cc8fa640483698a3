#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/GameEnums.h"

class TableFile;

// Every text shown to the player, by number, and the loading tips (ids 60000 to 69999).
class TableText {
public:
    static constexpr int32_t m_nTipIDMin = 60000;
    static constexpr int32_t m_nTipIDMax = 69999;

    // Reads the column of `language` ("english" for ENG, "korea" otherwise); a row without an
    // English text falls back to its Korean one, with a warning. Both columns must be texts
    // whatever the language.
    void Init(const TableFile& file, LANGUAGE_TYPE language);
    void Destroy();

    std::string GetText(int32_t id) const;
    // A random tip, never the one returned last while there are two or more.
    std::string GetTip();
    std::string Summary() const;

private:
    std::unordered_map<int32_t, std::string> m_dicText;
    std::vector<std::string> m_listTip;
    int32_t m_nLastTipIndex = -1;
};
