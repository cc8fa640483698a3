/*
 * Keeps the "a" text of each row in file order and hands out one by a random index, or an empty
 * string after logging when there are none.
 */
#include "tables/TableNickName.h"

#include "platform/engine/Log.h"
#include "platform/engine/RandomSource.h"
#include "tables/TableFile.h"

void TableNickName::Init(const TableFile& file) {
    // Rows are appended, so a second Init without Destroy would add to the old names.
    for (const TableRow& row : file.Rows()) {
        m_listNickName.push_back(row.Text("a"));
    }
}

void TableNickName::Destroy() {
    m_listNickName.clear();
}

std::string TableNickName::GetNickName(RandomSource& random) const {
    if (m_listNickName.empty()) {
        Log::Error("TableNickName has no nicknames");
        return {};
    }
    return m_listNickName[static_cast<size_t>(random.Range(0, static_cast<int32_t>(m_listNickName.size())))];
}

std::string TableNickName::Summary() const {
    return std::to_string(m_listNickName.size()) + " rows";
}
