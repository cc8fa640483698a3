#include "tables/TableManager.h"

void TableManager::Init() {}
void TableManager::Reset() {}
std::string TableManager::GetText(int) const {
    return {};
}
