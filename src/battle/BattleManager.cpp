#include "battle/BattleManager.h"

void BattleManager::Init() {}
void BattleManager::Reset() {}
void BattleManager::OnUpdate() {}
