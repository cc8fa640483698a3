/*
 * Sorts the rows of the text table into numbered texts and loading tips, in one language fixed
 * when the table is read. Init sends each row by its id to the map or to the tip list; GetText
 * reads the map and GetTip the list, so GetText does not find a tip by its id. A second Init needs
 * Destroy first, because text ids still in the map count as repeated.
 */
#include "tables/TableText.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "tables/TableFile.h"

void TableText::Init(const TableFile& file, LANGUAGE_TYPE language) {
    for (const TableRow& row : file.Rows()) {
        int32_t id = row.Int("id");
        // Both columns are checked whatever the language, so a bad English text cannot wait for
        // the first English player to stop start-up.
        std::string text = row.Text("korea");
        std::optional<std::string> english = row.OptionalText("english");
        if (!english) {
            Log::Warning(std::string(
                row.Error("key \"english\" is missing; the Korean text shows in English").what()));
        } else if (language == LANGUAGE_TYPE::ENG) {
            text = std::move(*english);
        }
        if (id >= m_nTipIDMin && id <= m_nTipIDMax) {
            m_listTip.push_back(std::move(text));
        } else if (!m_dicText.emplace(id, std::move(text)).second) {
            throw row.Error("id " + std::to_string(id) + " is repeated");
        }
    }
}

void TableText::Destroy() {
    m_dicText.clear();
    m_listTip.clear();
    m_nLastTipIndex = -1;
}

std::string TableText::GetText(int32_t id) const {
    auto it = m_dicText.find(id);
    if (it == m_dicText.end()) {
        Log::Error("TableText Null Key: " + std::to_string(id));
        return {};
    }
    return it->second;
}

std::string TableText::GetTip() {
    int32_t count = static_cast<int32_t>(m_listTip.size());
    if (count == 0) {
        Log::Error("TableText has no tips");
        return {};
    }
    int32_t r = Random::Range(0, count);
    if (r == m_nLastTipIndex) {
        // A repeated draw moves to the next tip and wraps at the end: with 3 tips and 2 shown
        // last, drawing 2 gives 0. A single tip wraps onto itself. The starting index of -1 equals
        // no draw, so the first tip is unrestricted.
        r = r + 1 < count ? r + 1 : 0;
    }
    m_nLastTipIndex = r;
    return m_listTip[static_cast<size_t>(r)];
}

std::string TableText::Summary() const {
    return std::to_string(m_dicText.size() + m_listTip.size()) +
           " rows: " + std::to_string(m_dicText.size()) + " texts, " + std::to_string(m_listTip.size()) +
           " tips";
}
